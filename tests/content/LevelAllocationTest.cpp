// A frame of each level in play allocates nothing, along a stretch of its win demo. What a level
// meets for the first time (a phrase never said before, the first skillcheck, the first breather
// pause, the first pigeons taking off, the first rat running to its hole) may still take memory;
// everything after that reuses it.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/Timer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Stretch : testing_support::NamedCase {
  int fromSecond;  // of the win demo
  int frames;
  float countdownUsed;  // at least, in seconds: the level was in play all along
};

class LevelAllocationTest : public ::testing::TestWithParam<Stretch> {};

TEST_P(LevelAllocationTest, AFrameInPlayAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build, which brings its own "
                    "operator new";
  }
  const std::string level = GetParam().name;
  testing_support::TempDir dir;
  engine::World world;
  ASSERT_EQ(testing_support::StartFromTheMenu(world, dir.path(), level), std::nullopt);
  auto parsed =
      engine::InputScript::Load(std::string(GUTRUN_CONTENT_DIR "/demos/") + level + ".input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  testing_support::Step(world, GetParam().fromSecond * 60, kDt);
  const game::Timer& countdown = *world.Find("Player")->GetComponent<game::Timer>();
  const float timeLeft = countdown.timeLeft;

  std::size_t allocations = 0;
  for (int frame = 0; frame < GetParam().frames; ++frame) {
    testing_support::AllocationCount count;
    world.Frame(kDt);
    allocations += count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(world.activeSceneName(), level);
  EXPECT_LT(countdown.timeLeft, timeLeft - GetParam().countdownUsed);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// Level 1: from the cellar's old WC up into the stairwell and along the hall while Granny comes
// out, with rats, curtains and washing moving and rooms fading. Level 2: the climb from the staff
// toilets to the glass meeting room (it ends before the boss speaks: a conversation's first line,
// the bonus cloud over a toilet an enemy reaches and leaving a cup's or toilet's zone still take
// memory). Level 3: along platform 1 past the pigeons, through the train's door and down the
// carriage to its toilet.
INSTANTIATE_TEST_SUITE_P(Levels, LevelAllocationTest,
                         ::testing::Values(Stretch{{"Level1"}, 31, 450, 5.0f},
                                           Stretch{{"Level2"}, 39, 240, 3.0f},
                                           Stretch{{"Level3"}, 66, 300, 4.0f}),
                         testing_support::CaseName());

}  // namespace
