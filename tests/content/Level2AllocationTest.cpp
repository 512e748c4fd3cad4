// A frame of Level 2 in play allocates nothing: its win demo from 39 s to 43 s, the climb from the
// staff toilets up the stairs to the glass meeting room, with the colleagues walking, the blinds,
// the fan and the plants moving and rooms fading. A conversation's first line, the bonus cloud
// over a toilet an enemy reaches and leaving a cup's or toilet's zone still take memory, so the
// frames end before the boss speaks.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/Timer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(Level2AllocationTest, AFrameInPlayAllocatesNothing) {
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
  world.LoadScene("Level2");
  auto parsed = engine::InputScript::Load(GUTRUN_CONTENT_DIR "/demos/Level2.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  testing_support::Step(world, 39 * 60, kDt);
  const game::Timer& countdown = *world.Find("Player")->GetComponent<game::Timer>();
  const float timeLeft = countdown.timeLeft;

  std::size_t allocations = 0;
  for (int frame = 0; frame < 240; ++frame) {
    testing_support::AllocationCount count;
    world.Frame(kDt);
    allocations += count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(world.activeSceneName(), "Level2");
  EXPECT_LT(countdown.timeLeft, timeLeft - 3.0f);  // the level was in play all along
  EXPECT_FALSE(world.log().Contains("error in"));
}

}  // namespace
