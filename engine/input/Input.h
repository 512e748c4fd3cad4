#pragma once

#include <bitset>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/WorldService.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/Key.h"
#include "engine/input/ScriptedInputSource.h"

namespace engine {

// The input of one frame. Backends and scripts push events at any time; the service applies
// them at the start of the next frame, so every component sees the same snapshot all frame.
// A key or the pointer button changes at most once a frame: a tap that came and went between
// two frames is seen down for one frame and up in the next, never lost. What waited a frame
// lands in the next one, whatever came after it: changes faster than frames show only where
// they ended up, and no event is ever later than the frame after its own.
class Input : public WorldService {
 public:
  explicit Input(World& world) : WorldService(world) {}

  int order() const override { return -1000; }
  void BeginFrame() override;

  void Push(InputEvent event) { queue_.push_back(std::move(event)); }
  // Replaces any script being played. Entry times count from the start of the run, not from
  // this call, and follow unscaled time: a time scale of 0 does not hold a script up.
  void Play(InputScript script) { script_.emplace(std::move(script)); }
  // True when no script is playing or all of it has landed.
  bool scriptFinished() const { return (!script_ || script_->finished()) && late_ == 0; }

  // "Horizontal" is the only axis: -1, 0 or +1 while an arrow or A/D is held (opposite keys
  // cancel), else the stick. Any other name throws std::invalid_argument.
  float GetAxis(std::string_view axis) const;

  bool GetKey(Key key) const { return held_[Index(key)]; }
  bool GetKeyDown(Key key) const { return held_[Index(key)] && !wasHeld_[Index(key)]; }
  bool GetKeyUp(Key key) const { return !held_[Index(key)] && wasHeld_[Index(key)]; }
  // Keys and the pointer button alike.
  bool anyKey() const { return held_.any() || pointerHeld_; }
  bool anyKeyDown() const { return (held_ & ~wasHeld_).any() || pointerDown(); }
  // The characters typed this frame, UTF-8.
  const std::string& inputString() const { return typed_; }

  // On the pointer's screen: 540 high, as wide as the picture (see ScreenMapping).
  glm::vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointerHeld_; }
  bool pointerDown() const { return pointerHeld_ && !pointerWasHeld_; }
  bool pointerUp() const { return !pointerHeld_ && pointerWasHeld_; }

  // The device that last pressed a key or the pointer, or moved the stick off its rest.
  InputDevice lastDevice() const { return lastDevice_; }

 private:
  static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
  // Changed this frame: later events for it wait for the next one.
  bool KeyChanged(Key key) const { return held_[Index(key)] != wasHeld_[Index(key)]; }
  bool PointerChanged() const { return pointerHeld_ != pointerWasHeld_; }
  void Drain();
  // False when the event has to wait for the next frame.
  bool Apply(const InputEvent& event);
  // Applies an event whatever changed this frame.
  void ApplyLate(const InputEvent& event);

  std::vector<InputEvent> queue_;
  // At the front of the queue: the events that waited in the frame before.
  std::size_t late_ = 0;
  std::optional<ScriptedInputSource> script_;
  std::bitset<kKeyCount> held_;
  std::bitset<kKeyCount> wasHeld_;
  bool pointerHeld_ = false;
  bool pointerWasHeld_ = false;
  glm::vec2 pointer_{0.0f};
  float stick_ = 0.0f;
  std::string typed_;
  InputDevice lastDevice_ = InputDevice::Keyboard;
};

}  // namespace engine
