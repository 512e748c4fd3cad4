#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Key.h"

namespace engine {

class Input;

// Lets the keyboard and a gamepad work the buttons below its object: arrows (or the d-pad) move
// the focus to the nearest button that way, Tab to the next one in reading order (left to right,
// top to bottom), Enter, Space (or A) press the focused one and Escape (or B) presses the shown
// button named `backButton`. A button is an active element with a raycast target whose
// component of type `buttonType` is enabled; the focused one gets the pointer's enter, down, up
// and exit hooks, as if the pointer were on it, and `outline` is laid over it. The focus shows
// from the first key, on the first button in the hierarchy, and follows the pointer; it moves
// there too when its button is hidden. With no button shown, the navigator does nothing. It reads
// keys in Update, which runs while the game clock stands.
class FocusNavigator : public Component {
 public:
  std::string buttonType = "Button";
  std::string backButton = "BackB";
  // Off where another component answers Escape already.
  bool escapeGoesBack = true;
  // An element laid over the focused button (not a raycast target), grown by outlineMargin
  // canvas units on every side; optional.
  Ref<GameObject> outline;
  float outlineMargin = 12.0f;

  void Update() override;

  // The focused button, or nullptr while the focus is not shown.
  GameObject* focused() const;

 private:
  struct Candidate {
    GameObject* object;
    glm::vec2 centre;
    float height;
    std::size_t order;  // in the hierarchy, depth first
  };

  std::vector<Candidate> Buttons() const;
  static GameObject* First(const std::vector<Candidate>& buttons);
  void Navigate(const Input& input, const std::vector<Candidate>& buttons);
  void GoBack(const std::vector<Candidate>& buttons);
  void ReleaseIfLetGo(const Input& input);
  void Focus(GameObject* button, bool tellButton);
  void LayOutline(GameObject* button);

  Ref<GameObject> focus_;
  Ref<GameObject> pressed_;
  bool shown_ = false;
  Ref<GameObject> lastHovered_;
};

}  // namespace engine
