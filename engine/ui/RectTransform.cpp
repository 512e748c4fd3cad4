/*
 * Turns anchors, size and pivot into a rectangle measured from the element's own pivot.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform::Placement RectTransform::PlaceIn(const UiRect& parent,
                                                glm::vec2 anchoredPosition) const {
  const glm::vec2 span = parent.max - parent.min;
  const glm::vec2 low = parent.min + anchorMin * span;
  const glm::vec2 high = parent.min + anchorMax * span;
  // In a parent 200 wide from 0, anchors 0 and 1 with size -20 give 180; a 0.5 pivot stands at
  // 100, spanning -90 to 90.
  const glm::vec2 own = high - low + size;
  Placement at;
  at.pivot = low + (high - low) * pivot + anchoredPosition;
  at.rect = UiRect{-pivot * own, (glm::vec2(1.0f) - pivot) * own};
  return at;
}

UiRect RectTransform::OwnRect() const {
  return UiRect{-pivot * size, (glm::vec2(1.0f) - pivot) * size};
}

}  // namespace engine
