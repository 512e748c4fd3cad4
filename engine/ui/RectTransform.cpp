#include "engine/ui/RectTransform.h"

#include <glm/common.hpp>

#include "engine/core/Transform.h"

namespace engine {

UiRect RectTransform::Rect() const {
  const Transform& t = transform();
  // A negative scale mirrors the rectangle about its pivot.
  const glm::vec2 scaled = size * glm::vec2(t.lossyScale());
  const glm::vec2 from = glm::vec2(t.position()) - pivot * scaled;
  const glm::vec2 to = from + scaled;
  return UiRect{glm::min(from, to), glm::max(from, to)};
}

}  // namespace engine
