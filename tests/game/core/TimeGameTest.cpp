/*
 * Checks that TimeGame interrupts play after 30 s of game time by showing its pause panel,
 * requesting one native ad and stopping the game clock. Time is stepped in frames of 0.1 s, and
 * the checks sit shortly before and after the expected moment because the pause falls inside a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "game/core/TimeGame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::TimeGame;
using testing_support::Step;

namespace {

constexpr float kDt = 0.1f;

// Adding one half rounds to the nearest frame, so 29.7 s gives 297 frames even if the division
// comes out slightly low.
int Frames(float seconds) {
  return static_cast<int>(seconds / kDt + 0.5f);
}

class TimeGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
  }

  // The panel starts hidden and is linked before the first frame runs.
  TimeGame& Make(engine::World& w) {
    engine::GameObject* puse = w.CreateObject("Puse");
    puse->SetActive(false);
    auto* timeGame = w.CreateObject("TimeGame")->AddComponent<TimeGame>();
    timeGame->Puse = puse->ref();
    return *timeGame;
  }

  static std::size_t NativeAds(engine::World& w) {
    return w.Service<engine::AdBridge>().CountOf(engine::AdKind::Native);
  }

  testing_support::TempDir dir;
  engine::World world;
};

// Each pause comes after 30 s of played game time; real time at a slower level clock is longer.
TEST_F(TimeGameTest, PausesAfterThirtySecondsOfGameTime) {
  struct Case {
    float levelTimeScale;
    float realSecondsToPause;
  };
  for (const Case c : {Case{1.0f, 30.0f}, Case{0.5f, 60.0f}}) {
    SCOPED_TRACE(c.levelTimeScale);
    engine::World w;
    w.folders() = engine::DataFolders(dir.path(), dir.path());
    TimeGame& timeGame = Make(w);
    w.clock().timeScale = c.levelTimeScale;

    // At half speed this is 597 frames, or 29.85 s of game time; the six frames that follow bring
    // it to 30.15 s.
    Step(w, Frames(c.realSecondsToPause - 0.3f), kDt);
    EXPECT_FALSE(timeGame.Puse->activeSelf());
    EXPECT_EQ(NativeAds(w), 0u);
    EXPECT_EQ(w.clock().timeScale, c.levelTimeScale);

    Step(w, Frames(0.6f), kDt);
    EXPECT_TRUE(timeGame.Puse->activeSelf());
    EXPECT_EQ(NativeAds(w), 1u);
    EXPECT_EQ(w.clock().timeScale, 0.0f);
    EXPECT_NEAR(timeGame.time, 30.0f, 0.15f);  // the start and the pause fall inside frames
  }
}

TEST_F(TimeGameTest, TheNextPauseWaitsForAnotherThirtySecondsOfPlay) {
  TimeGame& timeGame = Make(world);
  Step(world, Frames(30.3f), kDt);
  ASSERT_TRUE(timeGame.Puse->activeSelf());
  const float firstPause = timeGame.time;

  // Real time spent on the pause panel does not count.
  Step(world, Frames(40.0f), kDt);
  EXPECT_EQ(NativeAds(world), 1u);

  timeGame.RemoveGameButton();
  EXPECT_FALSE(timeGame.Puse->activeSelf());
  EXPECT_EQ(world.clock().timeScale, 1.0f);

  // Counted from the button press: 29.5 s is still short of the interval, and the next 0.6 s
  // passes it.
  Step(world, Frames(29.5f), kDt);
  EXPECT_FALSE(timeGame.Puse->activeSelf());
  EXPECT_EQ(NativeAds(world), 1u);
  Step(world, Frames(0.6f), kDt);
  EXPECT_TRUE(timeGame.Puse->activeSelf());
  EXPECT_EQ(NativeAds(world), 2u);
  EXPECT_NEAR(timeGame.time - firstPause, 30.0f, 0.03f);  // within a physics step
}

}  // namespace
