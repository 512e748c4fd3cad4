#pragma once

#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle in reference-screen pixels; the edges count as inside.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
};

}  // namespace engine
