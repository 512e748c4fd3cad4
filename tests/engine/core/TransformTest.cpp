/*
 * Checks that Transform::Nlerp blends two turns about z along the shorter arc, gives a unit
 * quaternion and clamps t to 0..1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

using engine::Transform;

namespace {

// Reads a turn about z back as an angle from -180 to 180, so a turn of 350 comes back as -10.
float Degrees(const glm::quat& q) {
  return glm::degrees(glm::roll(q));
}

TEST(TransformNlerpTest, TurnsTheShortWayAndStaysAUnitQuaternion) {
  const struct {
    float from, to, t, expected;
  } cases[] = {
      {0, 90, 0, 0},     {0, 90, 1, 90},
      {0, 90, 0.5f, 45}, {10, 350, 0.5f, 0},  // through 0, not through 180
      {0, 90, -1, 0},    {0, 90, 2, 90},      // t is clamped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.t);
    const glm::quat q =
        Transform::Nlerp(Transform::ZRotation(c.from), Transform::ZRotation(c.to), c.t);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6);
    EXPECT_NEAR(Degrees(q), c.expected, 1e-3);
  }
}

// The same turn given as q and as -q gives the same path.
TEST(TransformNlerpTest, BothSignsOfTheTargetGiveTheSameTurn) {
  const glm::quat a = Transform::ZRotation(20);
  const glm::quat b = Transform::ZRotation(80);
  for (float t : {0.25f, 0.5f, 0.75f}) {
    // q and -q are the same rotation, so the dot product of two equal turns is 1 or -1; abs
    // accepts both.
    EXPECT_NEAR(std::abs(glm::dot(Transform::Nlerp(a, b, t), Transform::Nlerp(a, -b, t))), 1.0f,
                1e-6);
  }
}

}  // namespace
