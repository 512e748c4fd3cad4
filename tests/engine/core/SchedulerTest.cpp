/*
 * Checks when coroutine routines and delayed calls run, by starting them on a Recorder component
 * and moving time on by hand with World::Frame. A routine runs up to its first wait inside
 * StartRoutine and goes on in later frames; Invoke runs a registered operation after a delay. The
 * tests read the order of events from step counters, from the Recorder's list of calls and from
 * the scheduler's count of live routines. Time is scaled by the world's clock, except for waits
 * that ask for unscaled time.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Scheduler.h"
#include "tests/support/TestComponents.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Until;
using engine::World;
using testing_support::Recorder;
using testing_support::Step;

namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // The world owns the component, so r is valid only until its object is destroyed.
    r = world.CreateObject("a")->AddComponent<Recorder>();
  }

  // The coroutine keeps a reference to the caller's vector across its waits, so no frame may run
  // once that vector is gone. It passes through each kind of wait once, and the last entry in the
  // list tells where it stands.
  Routine Steps(std::vector<std::string>& out) {
    out.push_back("first");
    co_await NextFrame{};
    out.push_back("next frame");
    co_await Seconds{1.0f};
    out.push_back("one second");
    co_await Until{[this] { return flag; }};
    out.push_back("until");
  }

  World world;
  Recorder* r = nullptr;
  bool flag = false;
};

TEST_F(SchedulerTest, RoutineRunsItsFirstStepInsideTheStartingCall) {
  std::vector<std::string> out;
  r->StartRoutine(Steps(out));
  EXPECT_EQ(out, std::vector<std::string>{"first"});
  world.Frame(0.1f);
  EXPECT_EQ(out.back(), "next frame");
  Step(world, 9, 0.1f);  // 0.9 s after the wait began
  EXPECT_EQ(out.back(), "next frame");
  world.Frame(0.1f);
  EXPECT_EQ(out.back(), "one second");
  // The condition is asked again in later frames, so the routine stays put while flag is false and
  // moves on in the first frame after it is set.
  Step(world, 3, 0.1f);
  EXPECT_EQ(out.back(), "one second");
  flag = true;
  world.Frame(0.1f);
  EXPECT_EQ(out.back(), "until");
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsSecondWaitsButNotFrameWaits) {
  std::vector<std::string> out;
  r->StartRoutine(Steps(out));
  world.clock().timeScale = 0;
  world.Frame(0.1f);
  EXPECT_EQ(out.back(), "next frame");
  Step(world, 50, 0.1f);
  EXPECT_EQ(out.back(), "next frame");
  world.clock().timeScale = 2;
  // Five frames of 0.1 s at double speed make the full second. The 50 frames before them added
  // nothing, as their time was multiplied by 0.
  Step(world, 5, 0.1f);
  EXPECT_EQ(out.back(), "one second");
}

// A wait of no length still gives up the frame, so three steps need the starting call and two
// frames. A loop over such waits can therefore not hold up a frame for ever.
Routine ZeroWait(int& steps) {
  ++steps;
  co_await Seconds{0.0f};
  ++steps;
  co_await Seconds{-1.0f};
  ++steps;
}

TEST_F(SchedulerTest, ZeroAndNegativeWaitsStillEndTheFrame) {
  int steps = 0;
  r->StartRoutine(ZeroWait(steps));
  EXPECT_EQ(steps, 1);
  world.Frame(0.02f);
  EXPECT_EQ(steps, 2);
  world.Frame(0.02f);
  EXPECT_EQ(steps, 3);
}

Routine WaitThenCount(float seconds, int& steps) {
  co_await Seconds{seconds};
  ++steps;
}

// Comparisons with NaN are false, so a NaN due time could upset any ordering of waits by time.
// Here it has to act like a wait of zero, for routines and timed calls alike, and must not delay
// the plain wait beside it.
TEST_F(SchedulerTest, AWaitOfNoNumberEndsTheFrameAndHoldsUpNoOtherWait) {
  int odd = 0;
  int plain = 0;
  r->StartRoutine(WaitThenCount(std::numeric_limits<float>::quiet_NaN(), odd));
  r->StartRoutine(WaitThenCount(0.05f, plain));
  r->Invoke("Ping", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(odd, 0);
  world.Frame(0.02f);
  EXPECT_EQ(odd, 1);
  EXPECT_EQ(r->calls, std::vector<std::string>{"Ping"});
  // Four frames have then passed, 0.08 s in all, which is more than the 0.05 s asked for.
  Step(world, 3, 0.02f);
  EXPECT_EQ(plain, 1);
}

Routine StopsItself(Recorder& owner, int& steps) {
  ++steps;
  co_await NextFrame{};
  owner.StopAllRoutines();
  ++steps;  // the current step finishes; the routine ends at its next wait
  co_await NextFrame{};
  ++steps;
}

// In the first frame ZeroWait takes its second step, then StopsItself stops all routines of the
// component, its own included. Neither takes a third step, so both counters stay at 2.
TEST_F(SchedulerTest, StoppingRoutinesFromInsideOneIsSafe) {
  int steps = 0;
  int other = 0;
  r->StartRoutine(StopsItself(*r, steps));
  r->StartRoutine(ZeroWait(other));
  Step(world, 5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(other, 2);  // time waits due in a frame run before frame waits
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

// Never ends by itself; its count is 1 for the starting call plus 1 for each frame it lives
// through.
Routine CountFrames(int& steps) {
  while (true) {
    ++steps;
    co_await NextFrame{};
  }
}

TEST_F(SchedulerTest, StoppingOneRoutineLeavesTheOthersRunning) {
  int stopped = 0;
  int kept = 0;
  const engine::RoutineHandle handle = r->StartRoutine(CountFrames(stopped));
  r->StartRoutine(CountFrames(kept));
  ASSERT_TRUE(handle);
  r->StopRoutine(handle);
  Step(world, 3);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(kept, 4);
  EXPECT_EQ(world.scheduler().RoutineCount(), 1u);
}

// The kept handle is in place before the first step runs, so that step can stop its own
// routine; the routine then ends once the step returns.
Routine StopsThroughItsKeptHandle(Recorder& owner, engine::RoutineHandle& self, int& steps) {
  ++steps;
  owner.StopRoutine(self);
  ++steps;
  co_await NextFrame{};
  ++steps;
}

TEST_F(SchedulerTest, AKeptHandleIsThereInTheFirstStep) {
  int steps = 0;
  engine::RoutineHandle kept;
  // The returned handle would come too late, since the first step runs before StartRoutine
  // returns. The second argument is filled in earlier, which lets that step stop its own routine.
  const engine::RoutineHandle returned =
      r->StartRoutine(StopsThroughItsKeptHandle(*r, kept, steps), &kept);
  EXPECT_EQ(kept, returned);
  EXPECT_EQ(steps, 2);
  Step(world, 2);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

// A slot freed by an ended routine is reused; the old handle must not stop the newcomer, nor may
// one component stop another's routine.
TEST_F(SchedulerTest, HandlesOfEndedOrForeignRoutinesStopNothing) {
  Recorder* other = world.CreateObject("b")->AddComponent<Recorder>();
  int ended = 0;
  int mine = 0;
  int theirs = 0;
  const engine::RoutineHandle old = r->StartRoutine(ZeroWait(ended));
  Step(world, 3);
  ASSERT_EQ(ended, 3);
  const engine::RoutineHandle fresh = r->StartRoutine(CountFrames(mine));
  // The slot is the same but the handles differ, so a handle must carry more than its slot number
  // to tell the newcomer from the ended routine.
  EXPECT_EQ(fresh.slot, old.slot);
  EXPECT_NE(fresh, old);
  const engine::RoutineHandle foreign = other->StartRoutine(CountFrames(theirs));
  // An outdated handle, another component's handle and an empty one: none may have an effect, so
  // both counters reach 3, one from the start and two from the frames.
  r->StopRoutine(old);
  r->StopRoutine(foreign);
  r->StopRoutine({});
  Step(world, 2);
  EXPECT_EQ(mine, 3);
  EXPECT_EQ(theirs, 3);
  // A handle tests true because it was once given out, not because its routine still runs.
  EXPECT_TRUE(old);
  EXPECT_FALSE(engine::RoutineHandle{});
}

// The disabled component still gets its second step; once the object is inactive, the third never
// comes.
TEST_F(SchedulerTest, DeactivationEndsRoutinesButDisablingDoesNot) {
  int steps = 0;
  r->StartRoutine(ZeroWait(steps));
  r->SetEnabled(false);
  world.Frame(0.02f);
  EXPECT_EQ(steps, 2);
  r->gameObject().SetActive(false);
  Step(world, 3);
  EXPECT_EQ(steps, 2);
}

TEST_F(SchedulerTest, TimedCallsRunAfterTheirDelayInOrder) {
  r->Invoke("Ping", 0.5f);
  r->Invoke("Fail", 0.5f);
  r->Invoke("Ping", 0.1f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  EXPECT_FALSE(r->IsInvoking("Say"));
  world.Frame(0.1f);
  EXPECT_EQ(r->calls.size(), 1u);
  world.clock().timeScale = 0;
  Step(world, 20, 0.1f);
  EXPECT_EQ(r->calls.size(), 1u);
  world.clock().timeScale = 1;
  // Brings the scaled time to 0.5 s, when the two remaining calls fall due. Nothing is pending
  // afterwards although the list grew by one entry only, as one of the two adds none.
  Step(world, 4, 0.1f);
  EXPECT_EQ(r->calls.size(), 2u);
  EXPECT_FALSE(r->IsInvoking());
}

TEST_F(SchedulerTest, CancelledAndOrphanedTimedCallsDoNotRun) {
  r->Invoke("Ping", 0.1f);
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking());
  r->Invoke("Ping", 0.1f);
  r->SetEnabled(false);
  r->gameObject().SetActive(false);
  Step(world, 10, 0.1f);
  EXPECT_EQ(r->calls.size(), 1u);  // neither disabling nor deactivating cancels

  r->Invoke("Ping", 0.1f);
  // A checked reference turns false when its component is destroyed, while r itself must not be
  // used after the Destroy below.
  auto handle = r->ref<Recorder>();
  world.Destroy(&r->gameObject());
  Step(world, 10, 0.1f);
  EXPECT_FALSE(handle);
}

TEST_F(SchedulerTest, UnscaledTimedCallsRunWhileTheClockStands) {
  world.clock().timeScale = 0;
  r->InvokeUnscaled("Ping", 0.25f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  // Two frames give 0.2 s, short of the 0.25 s delay; the third makes 0.3 s and runs the call,
  // although the scaled clock has not moved.
  Step(world, 2, 0.1f);
  EXPECT_TRUE(r->calls.empty());
  world.Frame(0.1f);
  EXPECT_EQ(r->calls, std::vector<std::string>{"Ping"});
}

// The text overload looks the routine up by name and follows the same rule: "Tick 1" appears
// inside the call, "Tick 2" one frame later, and then the routine is over.
TEST_F(SchedulerTest, ARoutineStartsByItsRegisteredName) {
  r->StartRoutine("Tick");
  EXPECT_EQ(r->calls, std::vector<std::string>{"Tick 1"});
  world.Frame(0.1f);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"Tick 1", "Tick 2"}));
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

// Routines and operations have names of their own: "Ping" is only an operation.
TEST_F(SchedulerTest, StartingARoutineNeedsARegisteredRoutineName) {
  EXPECT_THROW(r->StartRoutine("NoSuchThing"), std::invalid_argument);
  EXPECT_THROW(r->StartRoutine("Ping"), std::invalid_argument);
  EXPECT_TRUE(r->calls.empty());
}

// A timed call has no argument to pass on, so Add, which takes a number, is refused when it is
// scheduled and not when its delay is over.
TEST_F(SchedulerTest, InvokeNeedsARegisteredOperationWithoutArguments) {
  EXPECT_THROW(r->Invoke("NoSuchThing", 1), std::invalid_argument);
  EXPECT_THROW(r->Invoke("Add", 1), std::invalid_argument);
}

}  // namespace
