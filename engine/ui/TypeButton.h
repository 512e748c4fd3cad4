#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// An on-screen key: pressing its element types `text` into the input layer, as the keyboard
// would, so a touch screen can enter what a keyboard types. The text arrives with the next
// frame's input. While held, the element's Image is drawn darker by `pressedTint`.
class TypeButton : public Component {
 public:
  std::string text;
  float pressedTint = 0.8f;

  void OnPointerDown() override;
  void OnPointerUp() override;

 private:
  bool pressed_ = false;
  glm::vec4 restColor_{1.0f};
};

}  // namespace engine
