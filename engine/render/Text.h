#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

// An interface text element: UTF-8 text, its colour, font size and the size of its rectangle.
class Text : public Component {
 public:
  std::string text;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  int fontSize = 14;
  glm::vec2 rectSize{160.0f, 30.0f};
  // Whether the pointer can hit this element (see engine/ui/Ui.h).
  bool raycastTarget = true;

  static void Register();
};

}  // namespace engine
