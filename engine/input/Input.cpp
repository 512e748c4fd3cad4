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
  keyChanged_.reset();
  pointerChanged_ = false;
  typed_.clear();
  if (script_) script_->TakeDue(world().clock().unscaledTime(), queue_);
  Drain();
}

// Applies the queue in order; an event for a key or pointer that already changed this frame
// waits for the next one, and so does everything after it on the same key or pointer. The
// waiting ones move to the front, so the queue keeps its room.
void Input::Drain() {
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    if (Apply(queue_[i])) continue;
    if (waiting != i) queue_[waiting] = std::move(queue_[i]);
    ++waiting;
  }
  queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(waiting), queue_.end());
}

bool Input::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  const std::size_t key = Index(event.key);
  switch (event.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp: {
      if (keyChanged_[key]) return false;
      const bool down = event.kind == Kind::KeyDown;
      keyChanged_[key] = held_[key] != down;
      held_[key] = down;
      return true;
    }
    case Kind::PointerDown:
    case Kind::PointerUp: {
      if (pointerChanged_) return false;
      const bool down = event.kind == Kind::PointerDown;
      pointerChanged_ = pointerHeld_ != down;
      pointerHeld_ = down;
      pointer_ = event.position;
      return true;
    }
    case Kind::PointerMove:
      if (pointerChanged_) return false;
      pointer_ = event.position;
      return true;
    case Kind::Text:
      typed_ += event.text;
      return true;
    case Kind::Stick:
      stick_ = std::isfinite(event.value) ? std::clamp(event.value, -1.0f, 1.0f) : 0.0f;
      return true;
    case Kind::Quit:
      world().RequestQuit();
      return true;
  }
  return true;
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
