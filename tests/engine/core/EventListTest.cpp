/*
 * Fills event lists with entries that name a target object, a component, an operation and an
 * argument, then invokes them and checks what happened. Effects come back through each Recorder's
 * calls, the object's active flag, the world's log and the scheduler's routine count. Operations
 * are looked up on type information, so the test types are registered before a world or component
 * is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/Registry.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

TEST(EventListTest, RunsEntriesInOrderAndSkipsGoneTargets) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* a = world.CreateObject("a")->AddComponent<Recorder>();
  auto* b = world.CreateObject("b")->AddComponent<Recorder>();
  const engine::TypeInfo& type = a->type();
  engine::EventList list;
  list.Add({a->gameObject().ref(), a->ref(), type.FindOperation("Say"), engine::Value("one")});
  list.Add({b->gameObject().ref(), b->ref(), type.FindOperation("Ping"), {}});
  list.Add({a->gameObject().ref(), a->ref(), type.FindOperation("Fail"), {}});
  list.Add({a->gameObject().ref(), a->ref(), type.FindOperation("Add"), engine::Value(3.0)});
  // This operation belongs to the object and not to a component, so the component reference stays
  // empty and the lookup goes through the registry.
  list.Add({b->gameObject().ref(),
            {},
            engine::Registry::Get().FindObjectOp("SetActive"),
            engine::Value(false)});

  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list.entries()[1].op->name, "Ping");
  EXPECT_EQ(list.entries()[1].target.get(), &b->gameObject());

  list.Invoke();
  // "Add 3" comes after the failing entry: a failure is logged and the entries behind it still
  // run.
  EXPECT_EQ(a->calls, (std::vector<std::string>{"Say one", "Add 3"}));
  EXPECT_EQ(b->calls, (std::vector<std::string>{"Ping"}));
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_TRUE(world.log().Contains("Fail was called"));

  world.Destroy(&b->gameObject());
  world.Frame(0.02f);
  list.Invoke();  // b's entries are skipped
  // Two calls from the first Invoke plus two from this one; the failing entry adds none.
  EXPECT_EQ(a->calls.size(), 4u);
}

TEST(EventListTest, AListThatCallsItselfStopsAtAFixedDepthAndSaysWhere) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* a = world.CreateObject("Looper")->AddComponent<Recorder>();
  const engine::TypeInfo& type = a->type();
  a->events.Add({a->gameObject().ref(), a->ref(), type.FindOperation("Ping"), {}});
  a->events.Add({a->gameObject().ref(), a->ref(), type.FindOperation("RunEvents"), {}});
  a->events.Add({a->gameObject().ref(), a->ref(), type.FindOperation("Say"), engine::Value("out")});

  a->RunEvents();
  // Each level records its Ping before RunEvents nests the next one, so the number of pings is the
  // depth reached.
  const auto pings = std::count(a->calls.begin(), a->calls.end(), "Ping");
  EXPECT_EQ(pings, engine::EventList::kMaxDepth);
  // Every level still runs the rest of its own list on the way back.
  EXPECT_EQ(std::count(a->calls.begin(), a->calls.end(), "Say out"), pings);
  EXPECT_TRUE(world.log().Contains("Recorder.RunEvents on 'Looper'"));
}

TEST(EventListTest, AnEntryStartsARoutineByItsNameWithItsFirstStepInsideTheCall) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* a = world.CreateObject("Ticker")->AddComponent<Recorder>();
  const engine::OperationInfo* tick = a->type().FindOperation("Tick");
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(tick->arg, engine::ArgKind::None);
  engine::EventList list;
  list.Add({a->gameObject().ref(), a->ref(), tick, {}});
  list.Add({a->gameObject().ref(), a->ref(), tick, {}});

  list.Invoke();
  // No frame has run yet, so both first steps ran inside Invoke, and one operation listed twice
  // starts two separate routines.
  EXPECT_EQ(a->calls, (std::vector<std::string>{"Tick 1", "Tick 1"}));
  world.Frame(0.02f);
  EXPECT_EQ(a->calls, (std::vector<std::string>{"Tick 1", "Tick 1", "Tick 2", "Tick 2"}));
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
  const auto names = engine::Registry::Get().OperationNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Recorder.Tick"), names.end());
}

}  // namespace
