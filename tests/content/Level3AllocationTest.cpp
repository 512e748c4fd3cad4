// A frame of Level 3 in play allocates nothing: its win demo from 66 s to 71 s, along platform 1
// past the pigeons, through the train's door and down the carriage to its toilet. What the level
// meets for the first time (a phrase never said before, the first pigeons taking off, the first
// rat running to its hole) may still take memory; everything after that reuses it.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/Timer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(Level3AllocationTest, AFrameInPlayAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build, which brings its own "
                    "operator new";
  }
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir.path());
  testing_support::UseContent(world);
  ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
  world.LoadScene("Level3");
  auto parsed = engine::InputScript::Load(GUTRUN_CONTENT_DIR "/demos/Level3.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  testing_support::Step(world, 66 * 60, kDt);
  const game::Timer& countdown = *world.Find("Player")->GetComponent<game::Timer>();
  const float timeLeft = countdown.timeLeft;

  std::size_t allocations = 0;
  for (int frame = 0; frame < 300; ++frame) {
    testing_support::AllocationCount count;
    world.Frame(kDt);
    allocations += count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(world.activeSceneName(), "Level3");
  EXPECT_LT(countdown.timeLeft, timeLeft - 4.0f);  // the level was in play all along
  EXPECT_FALSE(world.log().Contains("error in"));
}

}  // namespace
