/*
 * Checks a component that bobs its object up and down on a sine of game time around the place
 * where it started, and that holds still while the clock is stopped. The fixture hangs the object
 * from a shifted parent, and the tests step the world and read the world position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "game/camera/Juggle.h"
#include "tests/support/TestComponents.h"

using game::Juggle;

namespace {

constexpr float kDt = 0.05f;

class JuggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* parent = world.CreateObject("Shelf");
    parent->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    engine::GameObject* object = world.CreateObject("Buoy", parent);
    // In the world this is (10, 0, 0) + (1, 2, 3) = (11, 2, 3). The parent's shift tells a start
    // position kept in world space from a local one.
    object->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    juggle = object->AddComponent<Juggle>();
  }

  glm::vec3 At() const { return juggle->transform().position(); }

  engine::World world;
  Juggle* juggle = nullptr;
};

TEST_F(JuggleTest, DefaultsToAGentleBob) {
  EXPECT_EQ(juggle->speed, 3.0f);
  EXPECT_EQ(juggle->amplitude, 0.3f);
}

TEST_F(JuggleTest, BobsHalfTheAmplitudeEitherWayAboutItsStartInGameTime) {
  // The amplitude is the whole span from bottom to top, so 2 gives a swing of 1 either way.
  juggle->amplitude = 2.0f;
  juggle->speed = 1.5f;
  float lowest = 1e9f, highest = -1e9f;
  // 100 frames of 0.05 s make 5 s, and 5 * 1.5 = 7.5 radians is more than a full turn, so both the
  // top and the bottom are passed.
  for (int frame = 0; frame < 100; ++frame) {
    world.Frame(kDt);
    const float t = world.clock().time();
    ASSERT_NEAR(At().y, 2.0f + std::sin(t * 1.5f), 1e-5f) << "frame " << frame;
    ASSERT_EQ(At().x, 11.0f);
    ASSERT_EQ(At().z, 3.0f);
    lowest = std::min(lowest, At().y);
    highest = std::max(highest, At().y);
  }
  EXPECT_EQ(juggle->startPos, glm::vec3(11.0f, 2.0f, 3.0f));
  EXPECT_NEAR(highest - lowest, 2.0f, 0.01f);
}

TEST_F(JuggleTest, AStoppedClockFreezesIt) {
  testing_support::Step(world, 7, kDt);
  world.clock().timeScale = 0.0f;
  const glm::vec3 frozen = At();
  // The object must have left its rest height first, or one that never moved would pass too.
  ASSERT_NE(frozen.y, 2.0f);
  testing_support::Step(world, 20, kDt);
  EXPECT_EQ(At(), frozen);
  world.clock().timeScale = 1.0f;
  world.Frame(kDt);
  EXPECT_NE(At(), frozen);
}

}  // namespace
