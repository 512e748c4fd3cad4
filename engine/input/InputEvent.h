#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <utility>

#include "engine/input/Key.h"

namespace engine {

// What a player holds: hints name the controls of the device in use. The mouse counts with the
// keyboard, fingers on the screen as touch.
enum class InputDevice { Keyboard, Gamepad, Touch };

// One thing that happened on an input device, as a backend or a script reports it. Pointer
// positions are on the pointer's screen (see ScreenMapping).
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, Text, PointerMove, PointerDown, PointerUp, Stick, Quit };

  Kind kind = Kind::Quit;
  Key key = Key::Space;
  std::string text;  // UTF-8
  glm::vec2 position{0.0f};
  float value = 0.0f;  // the horizontal stick, -1..1
  InputDevice device = InputDevice::Keyboard;

  // The same event, from another device.
  InputEvent From(InputDevice from) const {
    InputEvent event = *this;
    event.device = from;
    return event;
  }

  static InputEvent KeyDown(Key k) { return {Kind::KeyDown, k, {}, {}, 0.0f}; }
  static InputEvent KeyUp(Key k) { return {Kind::KeyUp, k, {}, {}, 0.0f}; }
  static InputEvent Text(std::string utf8) {
    return {Kind::Text, Key::Space, std::move(utf8), {}, 0.0f};
  }
  static InputEvent PointerMove(glm::vec2 at) {
    return {Kind::PointerMove, Key::Space, {}, at, 0.0f};
  }
  static InputEvent PointerDown(glm::vec2 at) {
    return {Kind::PointerDown, Key::Space, {}, at, 0.0f};
  }
  static InputEvent PointerUp(glm::vec2 at) { return {Kind::PointerUp, Key::Space, {}, at, 0.0f}; }
  static InputEvent Stick(float x) { return {Kind::Stick, Key::Space, {}, {}, x}; }
  static InputEvent Quit() { return {}; }
};

}  // namespace engine
