/*
 * Checks a counter that runs its Actions when adding a value brings it to exactly zero. The
 * parameterised fixture wires Actions to a Recorder, whose call list gives the number of runs.
 * Each case sets a start value, applies its additions and compares runs and final count. No frames
 * are stepped, because the list runs inside AddValue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "game/level/Counter.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Counter;
using testing_support::Recorder;

namespace {

struct CountCase : testing_support::NamedCase {
  int start;
  std::vector<int> adds;
  int runs;  // how often Actions ran
  int end;
};

class CounterTest : public ::testing::TestWithParam<CountCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    journal = world.CreateObject("Journal")->AddComponent<Recorder>();
    counter = world.CreateObject("Counter")->AddComponent<Counter>();
    // The entry names the object, the component and the operation, with no argument, so one run of
    // the list adds one call to the journal.
    counter->Actions.Add(
        {journal->gameObject().ref(), journal->ref(), journal->type().FindOperation("Ping"), {}});
  }

  testing_support::TempDir dir;
  engine::World world;
  Recorder* journal = nullptr;
  Counter* counter = nullptr;
};

TEST_P(CounterTest, RunsActionsAtEveryLandingOnZero) {
  const CountCase& c = GetParam();
  // Written straight to the field, which runs nothing: the case that starts at 0 gets its two runs
  // from its two additions alone.
  counter->count = c.start;
  for (int add : c.adds) counter->AddValue(add);
  EXPECT_EQ(journal->calls.size(), static_cast<std::size_t>(c.runs));
  EXPECT_EQ(counter->count, c.end);
}

// Only the value after an addition matters, not the direction. In ComingBackUpToZeroRuns, 2 - 3 =
// -1 runs nothing and -1 + 1 = 0 runs once, while passing from 2 to -1 in one jump does not count
// as a landing.
INSTANTIATE_TEST_SUITE_P(Cases, CounterTest,
                         ::testing::Values(CountCase{"TwoStepsDown", 2, {-1, -1}, 1, 0},
                                           CountCase{"OnPastZeroRunsOnce", 2, {-1, -1, -1}, 1, -1},
                                           CountCase{
                                               "AddingNothingAtZeroLandsAgain", 0, {0, 0}, 2, 0},
                                           CountCase{"JumpingPastZeroDoesNotRun", 2, {-3}, 0, -1},
                                           CountCase{"ComingBackUpToZeroRuns", 2, {-3, 1}, 1, 0},
                                           CountCase{"LandingTwice", 2, {-2, 2, -2}, 2, 0}),
                         testing_support::CaseName{});

TEST(CounterLoopTest, ACounterThatAddsToItselfOnZeroStopsAndSaysSo) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* counter = world.CreateObject("Loop")->AddComponent<Counter>();
  counter->count = 1;
  // Filled in place: g++ 12 at -O3 misreads a braced temporary's variant as uninitialised.
  engine::EventEntry addNothing;
  addNothing.target = counter->gameObject().ref();
  addNothing.component = counter->ref();
  addNothing.op = counter->type().FindOperation("AddValue");
  // Adding zero keeps the count at 0, so each nested call lands on zero again and would call
  // itself without end.
  addNothing.arg = engine::Value(0.0);
  counter->Actions.Add(addNothing);
  // Takes the count from 1 to 0 and starts the loop. The test can only finish if the nesting is
  // cut off; the log must then name the operation and the object.
  counter->AddValue(-1);
  EXPECT_EQ(counter->count, 0);
  EXPECT_TRUE(world.log().Contains("Counter.AddValue on 'Loop'"));
}

}  // namespace
