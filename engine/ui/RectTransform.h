#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The rectangle of an interface element, laid out inside its parent's rectangle. anchorMin and
// anchorMax are points of the parent's rectangle, 0..1 from its bottom left; the element's
// pivot (0..1 of its own rectangle) stands at the point between them that the pivot picks,
// moved by the object's local position (the anchored position, in canvas units). Its size is
// `size` added to the span between the anchors: anchors together give an element of `size`,
// anchors 0,0 and 1,1 with size 0 cover the parent. The object's local scale scales the element
// with its children about the pivot; its rotation is not used. Without anchors an element
// hangs from its parent's bottom left corner, which for a screen canvas is the screen's.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.0f};
  glm::vec2 anchorMax{0.0f};
  glm::vec2 size{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};

  // Where the element lies in a parent's rectangle, given its anchored position: its pivot in
  // the parent's units and its rectangle about that pivot.
  struct Placement {
    glm::vec2 pivot{0.0f};
    UiRect rect;
  };
  Placement PlaceIn(const UiRect& parent, glm::vec2 anchoredPosition) const;
  // The rectangle alone, as the element's own rectangle about its pivot; on a world canvas this
  // is the canvas itself.
  UiRect OwnRect() const;
};

}  // namespace engine
