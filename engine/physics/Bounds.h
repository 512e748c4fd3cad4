#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  static Bounds FromCenter(const glm::vec3& center, const glm::vec3& halfExtents) {
    const glm::vec3 half = glm::abs(halfExtents);
    return Bounds{center - half, center + half};
  }

  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 extents() const { return (max - min) * 0.5f; }

  // Strict on every axis, depth included: boxes that only touch faces do not overlap, so a
  // zone's border counts as outside it. All six tests are taken, without branches: near boxes
  // pass or fail them at random, which a branch would keep guessing wrong.
  bool Overlaps(const Bounds& other) const {
    return (min.x < other.max.x) & (other.min.x < max.x) & (min.y < other.max.y) &
           (other.min.y < max.y) & (min.z < other.max.z) & (other.min.z < max.z);
  }

  bool operator==(const Bounds& other) const = default;
};

}  // namespace engine
