#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/World.h"

namespace engine {

void Input::BeginFrame() {
  wasHeld_ = held_;
  pointerWasHeld_ = pointerHeld_;
  typed_.clear();
  if (script_) script_->TakeDue(world().clock().unscaledTime(), queue_);
  Drain();
}

// Events left from the frame before go first, and all of them apply now: a key that changed
// several times there shows its last state. The rest apply in order; an event for a key or
// pointer that already changed this frame waits for the next one, and so does everything after
// it on the same key or pointer. So nothing lands later than the frame after its own, and what
// waits is never more than one frame's events. The waiting ones move to the front, so the
// queue keeps its room.
void Input::Drain() {
  for (std::size_t i = 0; i < late_; ++i) ApplyLate(queue_[i]);
  std::size_t waiting = 0;
  for (std::size_t i = late_; i < queue_.size(); ++i) {
    if (Apply(queue_[i])) continue;
    if (waiting != i) queue_[waiting] = std::move(queue_[i]);
    ++waiting;
  }
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(waiting), queue_.end());
  late_ = waiting;
}

bool Input::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      if (KeyChanged(event.key)) return false;
      break;
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
      if (PointerChanged()) return false;
      break;
    case Kind::Text:
      typed_ += event.text;
      return true;
    case Kind::Stick:
      stick_ = std::isfinite(event.value) ? std::clamp(event.value, -1.0f, 1.0f) : 0.0f;
      if (stick_ != 0.0f) lastDevice_ = event.device;
      return true;
    case Kind::Quit:
      world().RequestQuit();
      return true;
  }
  ApplyLate(event);
  return true;
}

// Only key and pointer events wait, so only those come here late.
void Input::ApplyLate(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      held_[Index(event.key)] = event.kind == Kind::KeyDown;
      if (event.kind == Kind::KeyDown) lastDevice_ = event.device;
      break;
    case Kind::PointerDown:
    case Kind::PointerUp:
      pointerHeld_ = event.kind == Kind::PointerDown;
      if (pointerHeld_) lastDevice_ = event.device;
      pointer_ = event.position;
      break;
    case Kind::PointerMove:
      pointer_ = event.position;
      break;
    case Kind::Text:
    case Kind::Stick:
    case Kind::Quit:
      break;
  }
}

float Input::GetAxis(std::string_view axis) const {
  if (axis != "Horizontal") {
    throw std::invalid_argument("unknown input axis '" + std::string(axis) +
                                "': the only axis is 'Horizontal'");
  }
  const bool left = GetKey(Key::Left) || GetKey(Key::A);
  const bool right = GetKey(Key::Right) || GetKey(Key::D);
  if (left || right) return static_cast<float>(right) - static_cast<float>(left);
  return stick_;
}

}  // namespace engine
