#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "game/camera/Juggle.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using game::Juggle;

namespace {

constexpr float kDt = 1.0f / 128.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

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

// What the bob looks like over a few seconds: its lowest and highest points, and the times at
// which it rises through its middle.
struct Motion {
  float lowest = 1e9f;
  float highest = -1e9f;
  std::vector<float> risesThroughTheMiddle;
};

struct BobCase : testing_support::NamedCase {
  std::optional<float> amplitude;  // none: as the component comes
  std::optional<float> speed;
  float peakToPeak;
  float period;  // seconds
};

class JuggleMotionTest : public JuggleTest, public ::testing::WithParamInterface<BobCase> {
 protected:
  // Steps `seconds` of game time; the object only ever moves up and down about where it was.
  Motion Watch(float seconds, float middle) {
    Motion m;
    float before = At().y;
    float then = world.clock().time();
    for (int frame = 0; frame < static_cast<int>(seconds / kDt); ++frame) {
      world.Frame(kDt);
      const float y = At().y;
      const float now = world.clock().time();
      EXPECT_EQ(At().x, 11.0f);
      EXPECT_EQ(At().z, 3.0f);
      m.lowest = std::min(m.lowest, y);
      m.highest = std::max(m.highest, y);
      if (before < middle && y >= middle) {
        m.risesThroughTheMiddle.push_back(then + (now - then) * (middle - before) / (y - before));
      }
      before = y;
      then = now;
    }
    return m;
  }
};

// The amplitude is the bob's full height, centred on the object's start; the speed sets how
// often it comes round.
TEST_P(JuggleMotionTest, BobsItsAmplitudePeakToPeakAboutItsStartOncePerPeriod) {
  const BobCase& c = GetParam();
  if (c.amplitude) juggle->amplitude = *c.amplitude;
  if (c.speed) juggle->speed = *c.speed;
  const Motion m = Watch(3.0f * c.period, 2.0f);

  EXPECT_EQ(juggle->startPos, glm::vec3(11.0f, 2.0f, 3.0f));
  EXPECT_NEAR(m.highest - m.lowest, c.peakToPeak, 1e-3f);
  EXPECT_NEAR((m.highest + m.lowest) / 2.0f, 2.0f, 1e-3f);
  ASSERT_GE(m.risesThroughTheMiddle.size(), 2u);
  for (std::size_t i = 1; i < m.risesThroughTheMiddle.size(); ++i) {
    EXPECT_NEAR(m.risesThroughTheMiddle[i] - m.risesThroughTheMiddle[i - 1], c.period, 1e-2f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JuggleMotionTest,
    ::testing::Values(BobCase{"UnsetAGentleBob", std::nullopt, std::nullopt, 0.3f, kTwoPi / 3.0f},
                      BobCase{"TallAndSlow", 2.0f, 1.5f, 2.0f, kTwoPi / 1.5f},
                      BobCase{"SmallAndQuick", 0.1f, 10.0f, 0.1f, kTwoPi / 10.0f}),
    testing_support::CaseName{});

TEST_F(JuggleTest, AStoppedClockFreezesIt) {
  testing_support::Step(world, 48, kDt);
  world.clock().timeScale = 0.0f;
  const glm::vec3 frozen = At();
  ASSERT_NE(frozen.y, 2.0f);
  testing_support::Step(world, 20, kDt);
  EXPECT_EQ(At(), frozen);
  world.clock().timeScale = 1.0f;
  world.Frame(kDt);
  EXPECT_NE(At(), frozen);
}

}  // namespace
