#pragma once

#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Where the picture lies on a target of some pixel size, and the pointer's screen on it. The
// picture fills a target of 4:3 or wider; a narrower one (an upright phone or window) shows it
// in a 4:3 band across its middle, so nothing is cut off and nothing is squeezed. The pointer's
// screen is 540 units high and as wide as the picture's shape makes it (960 at 16:9, 720 at
// 4:3, 1260 at 21:9), with (0, 0) at the bottom left and y up; target pixels have (0, 0) at
// the top left, y down.
struct ScreenMapping {
  static constexpr float kPointerHeight = 540.0f;
  static constexpr float kNarrowest = 4.0f / 3.0f;

  glm::vec4 picture{0.0f, 0.0f, 960.0f, 540.0f};  // x, y, w, h in target pixels
  float scale = 1.0f;                             // target pixels per pointer unit

  static ScreenMapping For(glm::ivec2 target) {
    ScreenMapping m;
    const glm::vec2 size{static_cast<float>(target.x), static_cast<float>(target.y)};
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
      m.picture = glm::vec4(0.0f);
      m.scale = 0.0f;
      return m;
    }
    // Whole pixels, so the band's edges are sharp.
    const float height = size.x < size.y * kNarrowest ? std::round(size.x / kNarrowest) : size.y;
    m.picture = {0.0f, std::floor((size.y - height) * 0.5f), size.x, height};
    m.scale = height / kPointerHeight;
    return m;
  }

  // Width over height of the picture; 16:9 for an empty target.
  float aspect() const { return picture.w > 0.0f ? picture.z / picture.w : 16.0f / 9.0f; }
  glm::vec2 pointerScreen() const { return {kPointerHeight * aspect(), kPointerHeight}; }

  glm::vec2 ToTarget(glm::vec2 pointer) const {
    return {picture.x + pointer.x * scale, picture.y + (kPointerHeight - pointer.y) * scale};
  }

  glm::vec2 ToReference(glm::vec2 target) const {
    if (scale <= 0.0f) return {0.0f, 0.0f};
    return {(target.x - picture.x) / scale, kPointerHeight - (target.y - picture.y) / scale};
  }
};

}  // namespace engine
