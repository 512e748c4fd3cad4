#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "game/level/Counter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Counter;
using testing_support::Recorder;

namespace {

struct CountCase {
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
  counter->count = c.start;
  for (int add : c.adds) counter->AddValue(add);
  EXPECT_EQ(journal->calls.size(), static_cast<std::size_t>(c.runs));
  EXPECT_EQ(counter->count, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CounterTest,
    ::testing::Values(CountCase{2, {-1, -1}, 1, 0},       // the designer's usual two steps
                      CountCase{2, {-1, -1, -1}, 1, -1},  // on past zero: no second run
                      CountCase{0, {0, 0}, 2, 0},         // adding nothing at zero lands again
                      CountCase{2, {-3}, 0, -1},          // jumping past zero does not fire
                      CountCase{2, {-3, 1}, 1, 0},        // coming back up to zero does
                      CountCase{2, {-2, 2, -2}, 2, 0}));

TEST(CounterLoopTest, ACounterThatAddsToItselfOnZeroStopsAndSaysSo) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* counter = world.CreateObject("Loop")->AddComponent<Counter>();
  counter->count = 1;
  counter->Actions.Add({counter->gameObject().ref(), counter->ref(),
                        counter->type().FindOperation("AddValue"), engine::Value(0.0)});
  counter->AddValue(-1);
  EXPECT_EQ(counter->count, 0);
  EXPECT_TRUE(world.log().Contains("Counter.AddValue on 'Loop'"));
}

}  // namespace
