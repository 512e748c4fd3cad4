// Turns SDL's input events into the engine's input layer. Supports the keyboard (by key position,
// so A and D sit where they do on any layout), typed text, game controllers (left stick and
// d-pad steer, A is Space, Start is Escape; controllers plugged in while running are opened,
// unplugged ones closed), touch through the on-screen buttons, and the mouse as the interface's
// pointer. Other devices (joysticks without a controller mapping, pens) are not read.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/TouchControls.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;

class SdlInputTranslator {
 public:
  SdlInputTranslator() = default;
  ~SdlInputTranslator();
  SdlInputTranslator(const SdlInputTranslator&) = delete;
  SdlInputTranslator& operator=(const SdlInputTranslator&) = delete;

  // Hands one event to the input layer; windowSize is the window's size in the units of mouse
  // positions. False when the event is not an input event.
  bool Handle(const SDL_Event& event, glm::ivec2 windowSize, Input& input);

  const TouchControls& touch() const { return touch_; }

 private:
  void ControllerAdded(int deviceIndex);
  void ControllerRemoved(std::int32_t instanceId);
  void Steer(Input& input);

  TouchControls touch_;
  std::vector<_SDL_GameController*> controllers_;
  float stickX_ = 0.0f;
  bool padLeft_ = false;
  bool padRight_ = false;
  float steering_ = 0.0f;
};

}  // namespace engine
