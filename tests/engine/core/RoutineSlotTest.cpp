// Routine slots are reused; a wait left behind by an ended routine must not wake the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Scheduler.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Until;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// The wait is taken by value so that it lives in the routine's frame. The counter is a reference
// and must outlive the routine.
Routine CountAfter(auto wait, int& steps) {
  co_await wait;
  ++steps;
}

class RoutineSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    a = world.CreateObject("a")->AddComponent<Recorder>();
    b = world.CreateObject("b")->AddComponent<Recorder>();
  }

  engine::World world;
  Recorder* a = nullptr;
  Recorder* b = nullptr;
};

TEST_F(RoutineSlotTest, AReusedSlotIgnoresTheWaitsOfItsFormerRoutine) {
  int stopped = 0;
  int later = 0;
  // One routine for each kind of wait, so that every kind leaves something behind when they are
  // all stopped before a frame has run.
  a->StartRoutine(CountAfter(NextFrame{}, stopped));
  a->StartRoutine(CountAfter(Seconds{0.01f}, stopped));
  a->StartRoutine(CountAfter(Until{[] { return true; }}, stopped));
  a->StopAllRoutines();
  // Three new routines for the three slots just given up. If an old wait woke one of them, its
  // counter would rise long before its second had passed.
  b->StartRoutine(CountAfter(Seconds{1.0f}, later));
  b->StartRoutine(CountAfter(Seconds{1.0f}, later));
  b->StartRoutine(CountAfter(Seconds{1.0f}, later));
  Step(world, 2);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(world.scheduler().RoutineCount(), 3u);
  Step(world, 50);
  EXPECT_EQ(later, 3);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

TEST_F(RoutineSlotTest, AnUntilThatDoesNotHoldKeepsWaitingAmongOthers) {
  bool open = false;
  int gated = 0;
  int framed = 0;
  // The condition reads the flag by reference, so setting it later is what lets the routine go on.
  a->StartRoutine(CountAfter(Until{[&] { return open; }}, gated));
  b->StartRoutine(CountAfter(NextFrame{}, framed));
  Step(world, 3);
  EXPECT_EQ(gated, 0);
  // The frame waiter finishes although an unmet condition waits beside it.
  EXPECT_EQ(framed, 1);
  open = true;
  world.Frame(0.02f);
  EXPECT_EQ(gated, 1);
}

enum class Wait { kNone, kFrame, kSeconds, kUntil };

// A routine that fails: after the given wait, or in its first step.
Routine FailsAfter(Wait wait) {
  // The waits make this function a coroutine even for kNone, so its exception is raised inside the
  // routine and is logged, not thrown at the caller of StartRoutine.
  switch (wait) {
    case Wait::kFrame:
      co_await NextFrame{};
      break;
    case Wait::kSeconds:
      co_await Seconds{0.02f};
      break;
    case Wait::kUntil:
      co_await Until{[] { return true; }};
      break;
    case Wait::kNone:
      break;
  }
  throw std::runtime_error("out of paper");
}

struct FailCase : testing_support::NamedCase {
  Wait wait;
};

class RoutineFailure : public RoutineSlotTest, public ::testing::WithParamInterface<FailCase> {
 protected:
  // Counts only exact matches of the whole line, so the component, the object's name and the
  // message all have to be right.
  std::size_t Errors() {
    const auto& lines = world.log().recent();
    return static_cast<std::size_t>(
        std::count(lines.begin(), lines.end(), "error in Recorder.routine on 'a': out of paper"));
  }
};

TEST_P(RoutineFailure, IsLoggedOnceAndItsSlotsNextRoutineEndsQuietly) {
  int steps = 0;
  int framed = 0;
  // A bystander on another object, which has to survive the failure: it is the one routine still
  // counted after the first steps.
  b->StartRoutine(CountAfter(Seconds{0.5f}, framed));
  a->StartRoutine(FailsAfter(GetParam().wait));
  Step(world, 5);
  EXPECT_EQ(Errors(), 1u);
  EXPECT_FALSE(world.scheduler().HasRoutines(*a));
  EXPECT_EQ(world.scheduler().RoutineCount(), 1u);
  a->StartRoutine(CountAfter(NextFrame{}, steps));  // takes the failed routine's slot
  Step(world, 40);
  // Still one error after the slot's next routine has run and ended, so the old failure is not
  // reported again.
  EXPECT_EQ(Errors(), 1u);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(framed, 1);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(RoutineSlotTest, RoutineFailure,
                         ::testing::Values(FailCase{"InItsFirstStep", Wait::kNone},
                                           FailCase{"AfterAFrame", Wait::kFrame},
                                           FailCase{"AfterSeconds", Wait::kSeconds},
                                           FailCase{"AfterUntil", Wait::kUntil}),
                         testing_support::CaseName{});

}  // namespace
