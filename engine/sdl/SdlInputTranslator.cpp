/*
 * Sorts each SDL event by type and pushes what it means into the input layer. Keys and buttons go
 * through the lookup tables, and window positions are first mapped to the pointer's screen. Stick
 * and d-pad state is kept between events, because the two are merged into one steering value that
 * is sent only when it changes. Fingers go to the touch controls, which get the input layer passed
 * along.
 */
#include "engine/sdl/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/input/Input.h"
#include "engine/render/ScreenMapping.h"

namespace engine {

namespace {

// A resting stick drifts a little; below this it counts as centred.
constexpr float kStickDeadZone = 0.25f;

// Letters and digits are found by their distance from the start of a run, so Key has to keep A to
// Z and Digit1 to Digit9 consecutive and in SDL's order. The scancode for C is two past A and
// gives the key two past Key::A. Keys without a meaning here give nullopt.
std::optional<Key> KeyOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  // The top row runs 1..9 then 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  }
  // The keypad has its own run of scancodes, also 1 to 9 and then 0, and shares the digit keys
  // with the top row.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_KP_1));
  }
  switch (code) {
    case SDL_SCANCODE_0:
    case SDL_SCANCODE_KP_0:
      return Key::Digit0;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_AC_BACK:
      return Key::Back;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    default:
      return std::nullopt;
  }
}

std::optional<Key> KeyOf(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Space;
    // B backs out as a phone's back button does.
    case SDL_CONTROLLER_BUTTON_B:
      return Key::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    // The d-pad also steers (Steer); as arrows it moves the menus' focus.
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    default:
      return std::nullopt;
  }
}

float StickValue(Sint16 raw) {
  const float x = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  return std::abs(x) < kStickDeadZone ? 0.0f : x;
}

// From window points, y down, to the pointer's screen, y up. In a 1920x1080 window the scale is 2,
// so (960, 270) becomes (480, 405). A window without area gives (0, 0).
glm::vec2 ReferencePoint(glm::vec2 windowPoint, glm::ivec2 windowSize) {
  return ScreenMapping::For(windowSize).ToReference(windowPoint);
}

// Fingers report 0..1 of the window.
glm::vec2 FingerPoint(const SDL_TouchFingerEvent& finger, glm::ivec2 windowSize) {
  return ReferencePoint(
      {finger.x * static_cast<float>(windowSize.x), finger.y * static_cast<float>(windowSize.y)},
      windowSize);
}

glm::vec2 MousePoint(int x, int y, glm::ivec2 windowSize) {
  return ReferencePoint({static_cast<float>(x), static_cast<float>(y)}, windowSize);
}

}  // namespace

SdlInputTranslator::~SdlInputTranslator() {
  for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
}

bool SdlInputTranslator::Handle(const SDL_Event& event, glm::ivec2 windowSize, Input& input) {
  // Set before every event, so the touch controls have the current screen when a finger is
  // handled, even just after a resize. A 600x900 window gives 720x540, the shape of its 4:3 band.
  touch_.SetScreen(ScreenMapping::For(windowSize).pointerScreen());
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held keys repeat; the input layer wants the edges only.
      if (event.key.repeat) return true;
      if (const auto key = KeyOf(event.key.keysym.scancode)) {
        input.Push(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
      }
      // Handled even when the key has no mapping: the result tells whether the event was of an
      // input kind, not whether something was pushed.
      return true;
    case SDL_TEXTINPUT:
      input.Push(InputEvent::Text(event.text.text));
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added controller, which is a device index; for a removed one it is an instance id.
      // The two numberings are not interchangeable.
      ControllerAdded(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      ControllerRemoved(event.cdevice.which);
      // Removal has just zeroed the steering state; this call passes the change on to the input
      // layer.
      Steer(input);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stickX_ = StickValue(event.caxis.value);
        Steer(input);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
      if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) padLeft_ = down;
      if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) padRight_ = down;
      // Called for all buttons, but it pushes nothing unless a d-pad side changed the value.
      // Pressing d-pad left with the stick centred therefore sends both a stick value of -1 and
      // Key::Left.
      Steer(input);
      if (const auto key = KeyOf(button)) {
        const InputEvent press = down ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key);
        input.Push(press.From(InputDevice::Gamepad));
      }
      return true;
    }
    case SDL_FINGERDOWN:
      touch_.FingerDown(event.tfinger.fingerId, FingerPoint(event.tfinger, windowSize), input);
      return true;
    case SDL_FINGERMOTION:
      touch_.FingerMove(event.tfinger.fingerId, FingerPoint(event.tfinger, windowSize), input);
      return true;
    case SDL_FINGERUP:
      touch_.FingerUp(event.tfinger.fingerId, FingerPoint(event.tfinger, windowSize), input);
      return true;
    case SDL_MOUSEMOTION:
      // A touch also arrives as a mouse; the fingers have been handled already.
      if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
      input.Push(InputEvent::PointerMove(MousePoint(event.motion.x, event.motion.y, windowSize)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touch-made clicks and the other mouse buttons are swallowed here, so only the left button
      // presses the pointer.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
        return true;
      }
      const glm::vec2 at = MousePoint(event.button.x, event.button.y, windowSize);
      input.Push(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(at)
                                                   : InputEvent::PointerUp(at));
      return true;
    }
    default:
      return false;
  }
}

void SdlInputTranslator::ControllerAdded(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  // SDL returns null when the device cannot be opened, so the list holds open controllers only.
  if (controller) controllers_.push_back(controller);
}

void SdlInputTranslator::ControllerRemoved(std::int32_t instanceId) {
  std::erase_if(controllers_, [&](SDL_GameController* c) {
    // Handles are matched by the id of the joystick beneath them, and a match is closed just
    // before its entry is erased, so no closed handle stays in the list.
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != instanceId) return false;
    SDL_GameControllerClose(c);
    return true;
  });
  // A pad pulled out mid-turn stops steering.
  stickX_ = 0.0f;
  padLeft_ = padRight_ = false;
}

// The d-pad wins over the stick; the layer hears only changes.
void SdlInputTranslator::Steer(Input& input) {
  float value = stickX_;
  // Left alone gives -1, right alone 1. Both together give 0, even while the stick is pushed.
  if (padLeft_ || padRight_) value = static_cast<float>(padRight_) - static_cast<float>(padLeft_);
  // The last value sent starts at 0, so a centred pad sends nothing until it first moves.
  if (value == steering_) return;
  steering_ = value;
  input.Push(InputEvent::Stick(value).From(InputDevice::Gamepad));
}

}  // namespace engine
