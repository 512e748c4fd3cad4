/*
 * Steps a world by quarter seconds to check how long a particle system with a duration of one
 * second plays, including paused time, restarts and looping. Play and Stop are also called by name
 * through the registry.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/TestComponents.h"

using engine::ParticleSystem;
using testing_support::Step;

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterAnimRenderTypes();
    particles = world.CreateObject("Splash")->AddComponent<ParticleSystem>();
    particles->duration = 1.0f;
  }
  void CallOp(const char* name) {
    engine::Registry::Get().Find("ParticleSystem")->FindOperation(name)->call(*particles, {});
  }
  engine::World world;
  ParticleSystem* particles = nullptr;
};

TEST_F(ParticleSystemTest, PlaysForItsDurationOfScaledTime) {
  EXPECT_FALSE(particles->isPlaying());
  particles->Play();
  Step(world, 3, 0.25f);
  EXPECT_TRUE(particles->isPlaying());
  // 0.75 s have been played. At scale 0 the 20 steps add nothing, and the one step after them
  // reaches 1.0 s, which ends the play.
  world.clock().timeScale = 0.0f;
  Step(world, 20, 0.25f);
  EXPECT_TRUE(particles->isPlaying());
  world.clock().timeScale = 1.0f;
  Step(world, 1, 0.25f);
  EXPECT_FALSE(particles->isPlaying());
}

TEST_F(ParticleSystemTest, PlayRestartsAndIsCounted) {
  particles->Play();
  Step(world, 3, 0.25f);
  // The six steps add up to 1.5 s, but restarting here leaves only 0.75 s on the second play.
  particles->Play();
  Step(world, 3, 0.25f);
  EXPECT_TRUE(particles->isPlaying());
  EXPECT_EQ(particles->playCount(), 2);
}

TEST_F(ParticleSystemTest, LoopPlaysUntilStoppedByName) {
  particles->loop = true;
  CallOp("Play");
  Step(world, 40, 0.25f);
  EXPECT_TRUE(particles->isPlaying());
  CallOp("Stop");
  EXPECT_FALSE(particles->isPlaying());
  EXPECT_EQ(particles->playCount(), 1);
}

}  // namespace
