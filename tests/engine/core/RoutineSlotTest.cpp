// Routine slots are reused; a wait left behind by an ended routine must not wake the next one.
#include <gtest/gtest.h>

#include "engine/core/Scheduler.h"
#include "tests/support/TestComponents.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Until;
using testing_support::Recorder;
using testing_support::Step;

namespace {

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
  a->StartRoutine(CountAfter(NextFrame{}, stopped));
  a->StartRoutine(CountAfter(Seconds{0.01f}, stopped));
  a->StartRoutine(CountAfter(Until{[] { return true; }}, stopped));
  a->StopAllRoutines();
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
  a->StartRoutine(CountAfter(Until{[&] { return open; }}, gated));
  b->StartRoutine(CountAfter(NextFrame{}, framed));
  Step(world, 3);
  EXPECT_EQ(gated, 0);
  EXPECT_EQ(framed, 1);
  open = true;
  world.Frame(0.02f);
  EXPECT_EQ(gated, 1);
}

}  // namespace
