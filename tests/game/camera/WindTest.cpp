/*
 * Runs a Wind and a Cloth on one object frame by frame and compares the sideways push on the cloth
 * with a sine of the world clock. The fixture pins the left edge, which leaves the far side free
 * to swing. The other cases stop the clock, where push and cloth must hold still, or leave the
 * cloth out, where a log line is expected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Cloth.h"
#include "game/camera/Wind.h"
#include "tests/support/TestComponents.h"

using game::Wind;

namespace {

using testing_support::kDt;

class WindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* flag = world.CreateObject("Flag");
    cloth = flag->AddComponent<engine::Cloth>();
    cloth->pinnedEdge = engine::Cloth::PinnedEdge::Left;
    wind = flag->AddComponent<Wind>();
    wind->amplitude = 12.0f;
    wind->speed = 2.0f;
  }

  engine::World world;
  engine::Cloth* cloth = nullptr;
  Wind* wind = nullptr;
};

TEST_F(WindTest, GustsSwingTheClothsAccelerationToAndFro) {
  float least = 1e9f, most = -1e9f;
  for (int frame = 0; frame < 200; ++frame) {
    world.Frame(kDt);
    const float t = world.clock().time();
    ASSERT_EQ(wind->cloth.get(), cloth);
    // The speed scales the time inside the sine and the amplitude is its peak: at t = 0.5 the push
    // is sin(1) * 12, about 10.1.
    ASSERT_NEAR(cloth->externalAcceleration.x, std::sin(t * 2.0f) * 12.0f, 1e-4f);
    ASSERT_EQ(cloth->externalAcceleration.y, 0.0f);
    ASSERT_EQ(cloth->externalAcceleration.z, 0.0f);
    least = std::min(least, cloth->PointAt(7, 5).x);
    most = std::max(most, cloth->PointAt(7, 5).x);
  }
  EXPECT_GT(most - least, 0.3f);  // the far corner swings
}

TEST_F(WindTest, AStoppedClockFreezesTheGustAndTheCloth) {
  testing_support::Step(world, 30, kDt);
  world.clock().timeScale = 0.0f;
  const glm::vec3 gust = cloth->externalAcceleration;
  const glm::vec3 corner = cloth->PointAt(7, 5);
  // A gust that was still zero would make the frozen comparison below prove nothing.
  ASSERT_NE(gust.x, 0.0f);
  testing_support::Step(world, 30, kDt);
  EXPECT_EQ(cloth->externalAcceleration, gust);
  EXPECT_EQ(cloth->PointAt(7, 5), corner);
}

TEST_F(WindTest, WithoutAClothItSaysSoAndBlowsOnNothing) {
  engine::GameObject* bare = world.CreateObject("Bare");
  auto* lonely = bare->AddComponent<Wind>();
  testing_support::Step(world, 3, kDt);
  EXPECT_FALSE(lonely->cloth);
  EXPECT_TRUE(world.log().Contains("there is no cloth on the object to blow on"));
}

}  // namespace
