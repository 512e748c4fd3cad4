#include "engine/input/ScriptedInputSource.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine {

namespace {

// Frame times are sums of float deltas; this keeps an entry from slipping a frame to rounding.
constexpr double kTolerance = 1e-6;

// Bytes in the UTF-8 sequence that starts with lead; the text is known to be valid.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

ScriptedInputSource::ScriptedInputSource(InputScript script) : script_(std::move(script)) {}

// Both buffers keep their room from frame to frame.
void ScriptedInputSource::TakeDue(double now, std::vector<InputEvent>& out) {
  std::move(nextFrame_.begin(), nextFrame_.end(), std::back_inserter(out));
  nextFrame_.clear();
  const auto& entries = script_.entries();
  while (next_ < entries.size() && entries[next_].time <= now + kTolerance) {
    Start(entries[next_++], out);
  }
  if (!pendingCharacters_.empty()) {
    out.push_back(InputEvent::Text(std::move(pendingCharacters_.front())));
    pendingCharacters_.pop_front();
  }
}

bool ScriptedInputSource::finished() const {
  return next_ == script_.entries().size() && nextFrame_.empty() && pendingCharacters_.empty();
}

void ScriptedInputSource::Start(const InputScript::Entry& entry, std::vector<InputEvent>& now) {
  using Verb = InputScript::Verb;
  switch (entry.verb) {
    case Verb::Hold:
      now.push_back(InputEvent::KeyDown(entry.key));
      break;
    case Verb::Release:
      now.push_back(InputEvent::KeyUp(entry.key));
      break;
    case Verb::Press:
      now.push_back(InputEvent::KeyDown(entry.key));
      nextFrame_.push_back(InputEvent::KeyUp(entry.key));
      break;
    case Verb::Type:
      for (std::size_t i = 0; i < entry.text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(entry.text[i]));
        pendingCharacters_.push_back(entry.text.substr(i, length));
        i += length;
      }
      break;
    case Verb::Click:
      now.push_back(InputEvent::PointerDown(entry.position));
      nextFrame_.push_back(InputEvent::PointerUp(entry.position));
      break;
    case Verb::Move:
      now.push_back(InputEvent::PointerMove(entry.position));
      break;
    case Verb::Quit:
      now.push_back(InputEvent::Quit());
      break;
  }
}

}  // namespace engine
