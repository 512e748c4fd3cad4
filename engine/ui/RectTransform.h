#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The rectangle of an interface element. It sits at its object's world position: on a
// screen-space canvas that is reference-screen pixels with (0, 0) at the bottom left and y up
// (the pointer uses the same frame); on a world-space canvas it is world units. The pivot is the
// point of the rectangle at that position, 0..1 from its bottom left.
class RectTransform : public Component {
 public:
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};

  // The rectangle on the screen of a screen-space element, scaled by the object's scale and
  // ignoring its rotation.
  UiRect Rect() const;
};

}  // namespace engine
