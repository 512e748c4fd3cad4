#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInputSource.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// A script either parses into sorted entries that play to the end, or says what was wrong.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::InputScript::Parse(text, "fuzz.input");
  if (!parsed.script) {
    Check(parsed.error.starts_with("input script fuzz.input line "));
    return 0;
  }
  Check(parsed.error.empty());
  double last = 0.0;
  for (const auto& entry : parsed.script->entries()) {
    Check(std::isfinite(entry.time) && entry.time >= last);
    last = entry.time;
  }
  // Each frame delivers at least one entry, release or character, so this ends within size.
  engine::ScriptedInputSource source(std::move(*parsed.script));
  std::vector<engine::InputEvent> events;
  for (std::size_t frame = 0; frame <= size && !source.finished(); ++frame) {
    events.clear();
    source.TakeDue(last, events);
  }
  Check(source.finished());
  return 0;
}
