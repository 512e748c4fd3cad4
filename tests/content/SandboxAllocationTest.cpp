// A steady frame of the sandbox allocates nothing.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/SandboxPlay.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SandboxAllocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::AllocationCount::available()) {
      GTEST_SKIP() << "allocations are not counted in a sanitizer build, which brings its own "
                      "operator new";
    }
    ASSERT_EQ(testing_support::StartFromTheMenu(world, dir.path(), "Sandbox"), std::nullopt);
    auto parsed = engine::InputScript::Load(GUTRUN_CONTENT_DIR "/demos/Sandbox.input");
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
    testing_support::Step(world, 30 * 60, kDt);
    ASSERT_EQ(world.activeSceneName(), "Sandbox");
  }

  // Allocations over the frames. The results panel asks for its ad every frame: the bridge
  // counts the repeats on one record.
  std::size_t AllocationsOver(int frames) {
    std::size_t allocations = 0;
    for (int i = 0; i < frames; ++i) {
      testing_support::AllocationCount count;
      world.Frame(kDt);
      allocations += count.allocations();
    }
    return allocations;
  }

  testing_support::TempDir dir;
  engine::World world;
};

// With the clock standing no fixed step runs: what is left is the frame's own work.
TEST_F(SandboxAllocationTest, ASteadyFrameOutsideTheFixedStepsAllocatesNothing) {
  world.clock().timeScale = 0.0f;
  EXPECT_EQ(AllocationsOver(120), 0u);
  EXPECT_EQ(world.clock().timeScale, 0.0f);
}

// Fixed steps with their trigger reports included.
TEST_F(SandboxAllocationTest, ASteadyFrameAllocatesNothing) {
  EXPECT_EQ(AllocationsOver(120), 0u);
}

// The level in play, from 30 s to 40 s: skillchecks come and go, pigeons are frightened and
// replaced, plaster falls, sounds start. All of it reuses memory made before.
TEST(SandboxInPlayAllocationTest, AFrameAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  namespace play = testing_support::sandbox_play;
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  ASSERT_EQ(play::Open(world, dir.path(), play::PlayingInput()), std::nullopt);
  testing_support::Step(world, 30 * 60, play::kFrame);
  const std::size_t sounds = world.Service<engine::Audio>().soundStarts().size();

  const testing_support::AllocationCount count;
  testing_support::Step(world, 10 * 60, play::kFrame);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(play::NotInPlay(world), std::nullopt);
  EXPECT_GT(world.Service<engine::Audio>().soundStarts().size(), sounds) << "nothing happened";
}

}  // namespace
