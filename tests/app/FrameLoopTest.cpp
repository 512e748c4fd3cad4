/*
 * Steps app::FrameLoop against a platform whose clock, focus and background flag are plain fields,
 * and checks what reaches the world, the platform and the components. The fixture puts one
 * Recorder object in the world, which writes the hooks it hears into a journal, and Heard picks
 * out the entries of one hook. Each test builds its own loop, with default settings or with a
 * Setup for a fixed step or statistics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/FrameStats.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

// A platform the test drives by hand: its clock, focus and background are set from outside.
class HandPlatform : public engine::Platform {
 public:
  double now = 0.0;
  bool focus = true;
  bool background = false;
  std::vector<glm::ivec2> presented;  // the target size of each presented list
  // Together with polls, this shows that sound and input are each served once per step.
  int pumps = 0;
  int polls = 0;

  bool Open(const Config&) override { return true; }
  void Close() override {}
  const std::string& error() const override { return error_; }
  void PollEvents(engine::Input&) override { ++polls; }
  double Now() const override { return now; }
  glm::ivec2 ScreenSize() const override { return {640, 360}; }
  bool HasFocus() const override { return focus; }
  // Reading the flag also clears it, so one trip to the background is reported to one call only.
  bool TakeWentToBackground() override { return std::exchange(background, false); }
  void Present(const engine::DrawList& list) override { presented.push_back(list.targetSize); }
  bool SaveScreenshot(const std::filesystem::path&) override { return false; }
  bool OpenAudio(engine::Audio&) override { return false; }
  void PumpAudio(engine::Audio&) override { ++pumps; }

 private:
  std::string error_;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // The pointer is static and shared by all Recorders, so it is set before the object that uses
    // it is made.
    Recorder::journal = &journal;
    world.CreateObject("R")->AddComponent<Recorder>()->label = "r";
  }
  // The journal is a member of this fixture; the static pointer must not go on pointing at it once
  // the fixture is gone.
  void TearDown() override { Recorder::journal = nullptr; }

  std::vector<std::string> Heard(const std::string& hook) const {
    std::vector<std::string> out;
    for (const std::string& entry : journal) {
      // Compares the whole entry, so asking for "Focus" does not count "r.FocusLost".
      if (entry == "r." + hook) out.push_back(entry);
    }
    return out;
  }

  std::vector<std::string> journal;
  engine::World world;
  HandPlatform platform;
};

TEST_F(FrameLoopTest, AWindowedFrameTakesItsTimeFromThePlatformClockAndIsDrawnAndHeard) {
  app::FrameLoop loop(world, platform, {});
  for (const double now : {0.016, 0.040, 0.050}) {
    platform.now = now;
    loop.Step();
  }
  EXPECT_NEAR(world.clock().unscaledTime(), 0.050, 1e-6);
  // The last step only: 0.050 - 0.040. The total above it equals the last clock reading, because
  // the clock stood at 0 when the loop was made.
  EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime(), 0.010f);
  EXPECT_EQ(platform.polls, 3);
  EXPECT_EQ(platform.pumps, 3);
  EXPECT_EQ(platform.presented, std::vector<glm::ivec2>(3, glm::ivec2(640, 360)));
}

TEST_F(FrameLoopTest, AHeadlessFrameStepsByItsFixedTimeAndDrawsNothing) {
  app::FrameLoop::Setup setup;
  setup.fixedStep = 0.25f;
  setup.draws = false;
  app::FrameLoop loop(world, platform, setup);
  // A jump that must not show: two fixed steps of 0.25 give 0.5 whatever the platform clock says.
  platform.now = 100.0;
  loop.Step();
  loop.Step();
  EXPECT_DOUBLE_EQ(world.clock().unscaledTime(), 0.5);
  EXPECT_TRUE(platform.presented.empty());
}

TEST_F(FrameLoopTest, FocusChangesReachTheComponentsOnceEach) {
  app::FrameLoop loop(world, platform, {});
  loop.Step();
  platform.focus = false;
  loop.Step();
  // A second step without a change must not report the loss again; the same holds for the return
  // of focus below.
  loop.Step();
  EXPECT_EQ(Heard("FocusLost").size(), 1u);
  EXPECT_TRUE(Heard("Focus").empty());
  platform.focus = true;
  loop.Step();
  loop.Step();
  EXPECT_EQ(Heard("Focus").size(), 1u);
  EXPECT_EQ(Heard("FocusLost").size(), 1u);
}

TEST_F(FrameLoopTest, GoingToTheBackgroundIsToldOnce) {
  app::FrameLoop loop(world, platform, {});
  loop.Step();
  EXPECT_TRUE(Heard("Background").empty());
  platform.background = true;
  loop.Step();
  // The flag was taken by the step before, so this one finds it false and must stay silent.
  loop.Step();
  EXPECT_EQ(Heard("Background").size(), 1u);
}

TEST_F(FrameLoopTest, EveryFrameIsTimedWhenStatsAreKept) {
  app::FrameStats stats(10);
  app::FrameLoop::Setup setup;
  setup.stats = &stats;
  app::FrameLoop loop(world, platform, setup);
  for (int i = 0; i < 4; ++i) loop.Step();
  EXPECT_EQ(stats.count(), 4u);
  // The platform clock stays at 0 through all four steps, so a median above zero cannot come from
  // it.
  EXPECT_GT(stats.Simulation().median, 0.0);
  EXPECT_GT(stats.Drawing().median, 0.0);
}

}  // namespace
