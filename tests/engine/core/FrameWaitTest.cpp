// Routines waiting a frame: their order from frame to frame, and stops from inside a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::NextFrame;
using engine::Routine;
using testing_support::Recorder;
using testing_support::Step;

namespace {

Routine Journal(std::vector<std::string>& out, std::string name) {
  for (;;) {
    co_await NextFrame{};
    out.push_back(name);
  }
}

// Starts one journaling routine from its Update, once armed.
class LateStarter : public engine::Component {
 public:
  std::vector<std::string>* out = nullptr;
  void Update() override {
    if (out) StartRoutine(Journal(*std::exchange(out, nullptr), "late"));
  }
};

class FrameWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    static const bool registered = [] {
      engine::Registry::Get().Register<LateStarter>("FrameWaitTest.LateStarter");
      return true;
    }();
    (void)registered;
    a = world.CreateObject("a")->AddComponent<Recorder>();
    b = world.CreateObject("b")->AddComponent<Recorder>();
  }

  std::vector<std::string> Frame() {
    out.clear();
    world.Frame(0.02f);
    return out;
  }

  engine::World world;
  Recorder* a = nullptr;
  Recorder* b = nullptr;
  std::vector<std::string> out;
};

using Names = std::vector<std::string>;

TEST_F(FrameWaitTest, WaitersKeepTheirOrderAndOnesBegunInAnUpdateFollowFromTheNextFrame) {
  a->StartRoutine(Journal(out, "a1"));
  b->StartRoutine(Journal(out, "b"));
  a->StartRoutine(Journal(out, "a2"));
  world.CreateObject("starter")->AddComponent<LateStarter>()->out = &out;
  EXPECT_EQ(Frame(), (Names{"a1", "b", "a2"}));
  EXPECT_EQ(Frame(), (Names{"a1", "b", "a2", "late"}));
  EXPECT_EQ(Frame(), (Names{"a1", "b", "a2", "late"}));
}

Routine StopsAllOf(Recorder& owner, std::vector<std::string>& out) {
  owner.StopAllRoutines();
  out.push_back("stopped");
  co_return;
}

// Stops its own owner's routines in a later step, and starts a new one there.
Routine StopsAndRestarts(Recorder& owner, std::vector<std::string>& out) {
  co_await NextFrame{};
  owner.StopAllRoutines();
  owner.StartRoutine(Journal(out, "again"));
}

TEST_F(FrameWaitTest, ARoutineInTheSlotOfOneStoppedAfterItsStepRunsOnceAFrame) {
  a->StartRoutine(Journal(out, "a"));
  b->StartRoutine(StopsAndRestarts(*a, out));
  EXPECT_EQ(Frame(), (Names{"a"}));  // "a" had waited a frame again before it was stopped
  EXPECT_EQ(Frame(), (Names{"again"}));
  EXPECT_EQ(Frame(), (Names{"again"}));
  EXPECT_EQ(world.scheduler().RoutineCount(), 1u);
}

struct StopCase : testing_support::NamedCase {
  bool inFirstStep;  // else in a step resumed by a later frame
};

class StopFromAStartedRoutine : public FrameWaitTest,
                                public ::testing::WithParamInterface<StopCase> {};

// The step starts a routine whose first step stops this one: the rest of the step still runs,
// and the routine ends when it returns.
Routine StartsItsStopper(Recorder& owner, bool waitFirst, std::vector<std::string>& out) {
  if (waitFirst) co_await NextFrame{};
  owner.StartRoutine(StopsAllOf(owner, out));
  out.push_back("rest of the step");
  co_await NextFrame{};
  out.push_back("resumed after the stop");
}

TEST_P(StopFromAStartedRoutine, TheStoppedStepFinishesAndTheRoutineEnds) {
  a->StartRoutine(StartsItsStopper(*a, !GetParam().inFirstStep, out));
  if (!GetParam().inFirstStep) Frame();
  EXPECT_EQ(out, (Names{"stopped", "rest of the step"}));
  EXPECT_FALSE(world.scheduler().HasRoutines(*a));
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
  EXPECT_EQ(Frame(), Names{});
  EXPECT_EQ(Frame(), Names{});
}

INSTANTIATE_TEST_SUITE_P(FrameWaitTest, StopFromAStartedRoutine,
                         ::testing::Values(StopCase{"InItsFirstStep", true},
                                           StopCase{"InALaterStep", false}),
                         testing_support::CaseName{});

}  // namespace
