#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

class Input;
struct DrawList;
struct ScreenMapping;

// The on-screen buttons of a touch screen: left and right at the bottom left, action at the
// bottom right, pause at the top right, anchored to those corners of the pointer's screen (540
// high, as wide as the screen's shape makes it, (0, 0) at the bottom left). Each finger on a button
// holds that button's key, as the keyboard would; a finger that slides onto another button moves
// the hold with it. A finger that lands off the buttons is the interface's pointer. The buttons are
// drawn only once a touch has been seen, so a desktop player with a mouse never sees them.
class TouchControls {
 public:
  enum class Button { Left, Right, Action, Pause };
  static constexpr std::size_t kButtonCount = 4;

  struct Layout {
    Button button;
    glm::vec4 box;  // x, y, w, h on the pointer's screen, from its bottom left
    Key key;
  };
  // The buttons on a pointer's screen of this size.
  static std::array<Layout, kButtonCount> Buttons(glm::vec2 screen);

  // The size of the pointer's screen (ScreenMapping::pointerScreen); 960 x 540 until told.
  void SetScreen(glm::vec2 screen) { screen_ = screen; }
  // The button under a point of the pointer's screen, if any.
  std::optional<Button> HitTest(glm::vec2 reference) const;

  // A finger's id is the backend's; positions are on the pointer's screen.
  void FingerDown(std::int64_t finger, glm::vec2 reference, Input& input);
  void FingerMove(std::int64_t finger, glm::vec2 reference, Input& input);
  void FingerUp(std::int64_t finger, glm::vec2 reference, Input& input);

  bool Held(Button button) const { return holds_[Index(button)] > 0; }
  bool touchSeen() const { return touchSeen_; }

  // The buttons, semi-transparent over the game, once a touch has been seen.
  void AddTo(DrawList& list, const ScreenMapping& mapping) const;

 private:
  struct Finger {
    std::int64_t id;
    std::optional<Button> button;  // nothing: the finger is the pointer
  };
  static std::size_t Index(Button button) { return static_cast<std::size_t>(button); }
  std::vector<Finger>::iterator FindFinger(std::int64_t id);
  void Hold(Button button, Input& input);
  void Release(Button button, Input& input);

  glm::vec2 screen_{960.0f, 540.0f};
  std::vector<Finger> fingers_;
  std::array<int, kButtonCount> holds_{};
  bool touchSeen_ = false;
};

}  // namespace engine
