#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

namespace engine {

// Where the 960x540 reference screen of the interface lies on a target of some pixel size: as
// large as fits, centred, so nothing of it is cut off on a tall or a wide screen. Reference
// points have (0, 0) at the bottom left and y up; target pixels have it at the top left, y down.
struct ScreenMapping {
  static constexpr glm::vec2 kReference{960.0f, 540.0f};

  float scale = 1.0f;
  glm::vec2 offset{0.0f};  // target pixels of the reference's top left corner
  float targetHeight = kReference.y;

  static ScreenMapping For(glm::ivec2 target) {
    ScreenMapping m;
    const glm::vec2 size{static_cast<float>(target.x), static_cast<float>(target.y)};
    m.scale = std::max(0.0f, std::min(size.x / kReference.x, size.y / kReference.y));
    m.offset = (size - kReference * m.scale) * 0.5f;
    m.targetHeight = size.y;
    return m;
  }

  glm::vec2 ToTarget(glm::vec2 reference) const {
    return {offset.x + reference.x * scale, offset.y + (kReference.y - reference.y) * scale};
  }

  glm::vec2 ToReference(glm::vec2 target) const {
    if (scale <= 0.0f) return {0.0f, 0.0f};
    return {(target.x - offset.x) / scale, kReference.y - (target.y - offset.y) / scale};
  }
};

}  // namespace engine
