/*
 * Runs small worlds of box colliders through World::Frame and compares what the probes wrote with
 * an exact list of expected reports. A test places objects with the fixture's Zone and Mover,
 * steps the world, then calls Take, which also empties the journal, so a comparison covers just
 * the frames since the last one. The probes share one ordered journal, so these checks pin down
 * the order of reports as well as their content. The parameterised suites vary how boxes overlap,
 * how an object leaves and what a handler does in the middle of a step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/CaseName.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::World;
using physics_testing::Journal;
using physics_testing::PhysicsProbe;

namespace {

class PhysicsTest : public physics_testing::PhysicsFixture {};

TEST_F(PhysicsTest, EntersOnceStaysEachStepAndExitsOnLeaving) {
  Zone("zone", {0, 0, 0});
  GameObject* mover = Mover("mover", {5, 0, 0});
  // The zone ends at x = 1 and the mover starts at 4.5, so this step has nothing to report.
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});

  mover->transform().SetLocalPosition({0.5f, 0, 0});
  world.Frame(0.02f);
  // Both objects hear of the pair, and the zone comes first because its collider was added first.
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
  // Two frames give two rounds of Stay, so a frame of 0.02 s runs one fixed step.
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Stay(mover)", "mover.Stay(zone)", "zone.Stay(mover)",
                             "mover.Stay(zone)"}));

  mover->transform().SetLocalPosition({5, 0, 0});
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)"}));
  // One more frame shows that the exit comes once and that the pair is forgotten afterwards.
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});
}

struct OverlapCase : testing_support::NamedCase {
  glm::vec3 moverAt;  // the zone is a 2x2x2 box at the origin, the mover a 1x1x1 box
  bool moverMoves;
  bool zoneIsTrigger;
  bool moverIsTrigger;
  bool enters;
};

class PhysicsOverlapTest : public PhysicsTest, public ::testing::WithParamInterface<OverlapCase> {};

// The half sizes are 1 and 0.5, so the centres must be less than 1.5 apart on each axis. At x =
// 1.49 the boxes overlap by 0.01 and enter; at exactly 1.5 they share a face and stay silent.
TEST_P(PhysicsOverlapTest, EntersOnlyWhenBoxesOverlapOnEveryAxis) {
  const OverlapCase& c = GetParam();
  GameObject* zone = Zone("zone", {0, 0, 0});
  // Zone adds no Rigidbody, so the BothStatic case has two bodiless colliders, which must not
  // report each other although they overlap.
  GameObject* mover =
      c.moverMoves ? Mover("mover", c.moverAt) : Zone("mover", c.moverAt, glm::vec3(1.0f));
  // The flags are set before the first frame, so no step sees the boxes with other settings.
  zone->GetComponent<BoxCollider>()->SetTrigger(c.zoneIsTrigger);
  mover->GetComponent<BoxCollider>()->SetTrigger(c.moverIsTrigger);
  world.Frame(0.02f);
  const Journal entered{"zone.Enter(mover)", "mover.Enter(zone)"};
  EXPECT_EQ(Take(), c.enters ? entered : Journal{});
}

// OneTrigger expects both sides to hear when just one of the boxes is a trigger; NoTrigger expects
// silence at the same position.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsOverlapTest,
    ::testing::Values(OverlapCase{"Inside", {0.5f, 0, 0}, true, true, true, true},
                      OverlapCase{"OverlapsAnEdgeSlightly", {1.49f, 0, 0}, true, true, true, true},
                      OverlapCase{"TouchesAFace", {1.5f, 0, 0}, true, true, true, false},
                      OverlapCase{"Above", {0, 2, 0}, true, true, true, false},
                      OverlapCase{"OtherDepth", {0, 0, 3}, true, true, true, false},
                      OverlapCase{"TouchesInDepth", {0, 0, 1.5f}, true, true, true, false},
                      OverlapCase{"BothStatic", {0.5f, 0, 0}, false, true, true, false},
                      OverlapCase{"OneTrigger", {0.5f, 0, 0}, true, true, false, true},
                      OverlapCase{"NoTrigger", {0.5f, 0, 0}, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SwitchedOffZoneForgetsSilentlyAndReentersAtTheNextFixedStep) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  Mover("mover", {0, 0, 0});
  world.Frame(0.02f);
  // Drops the first Enter reports, so that what follows shows the effect of the switch alone.
  Take();

  // The same switch an event list reaches as "BoxCollider.enabled".
  const engine::OperationInfo* op =
      engine::Registry::Get().Find("BoxCollider")->FindOperation("enabled");
  // A fatal check, because op is dereferenced right after it.
  ASSERT_NE(op, nullptr);
  auto* collider = zone->GetComponent<BoxCollider>();
  op->call(*collider, engine::Value(false));
  EXPECT_FALSE(collider->enabled());
  // The boxes still overlap, so two silent frames show that switching off gives neither a Stay nor
  // an Exit.
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});

  op->call(*collider, engine::Value(true));
  // Switching on reports nothing by itself; the pair enters when the next fixed step finds it.
  EXPECT_EQ(Take(), Journal{});
  world.Frame(0.02f);
  // Switched on again, the zone now comes after the mover in report order.
  EXPECT_EQ(Take(), (Journal{"mover.Enter(zone)", "zone.Enter(mover)"}));
}

// One way to end a pair other than moving the boxes apart.
struct LeaveCase : testing_support::NamedCase {
  std::function<void(World&, GameObject& zone, GameObject& mover)> leave;
};

class PhysicsLeaveTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PhysicsLeaveTest, LeavesWithoutExitReports) {
  // The zone gets a parent so that some cases can deactivate or destroy it through its ancestor.
  GameObject* zone = Zone("zone", {0, 0, 0}, glm::vec3(2.0f), world.CreateObject("room"));
  GameObject* mover = Mover("mover", {0, 0, 0});
  world.Frame(0.02f);
  // Without a pair that has really entered, the silence checked below would prove nothing, so this
  // check is fatal.
  ASSERT_EQ(Take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));

  // Some cases destroy the mover or the zone here, so the pointers are not used again and the rest
  // of the test reads the journal.
  GetParam().leave(world, *zone, *mover);
  world.Frame(0.1f);  // several fixed steps in one frame
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsLeaveTest,
    ::testing::Values(
        LeaveCase{"MoverDeactivated",
                  [](World&, GameObject&, GameObject& m) { m.SetActive(false); }},
        LeaveCase{"ZoneParentDeactivated",
                  [](World&, GameObject& z, GameObject&) { z.parent()->SetActive(false); }},
        LeaveCase{"MoverDestroyed", [](World& w, GameObject&, GameObject& m) { w.Destroy(&m); }},
        LeaveCase{"ZoneParentDestroyed",
                  [](World& w, GameObject& z, GameObject&) { w.Destroy(z.parent()); }},
        LeaveCase{"MoverColliderDisabled",
                  [](World&, GameObject&, GameObject& m) {
                    m.GetComponent<BoxCollider>()->SetEnabled(false);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ReactivatedObjectEntersAgain) {
  Zone("zone", {0, 0, 0});
  GameObject* mover = Mover("mover", {0, 0, 0});
  world.Frame(0.02f);
  mover->SetActive(false);
  // A step runs while the mover is inactive, and Take then discards the first Enter, leaving just
  // the second one to compare.
  world.Frame(0.02f);
  Take();
  mover->SetActive(true);
  world.Frame(0.02f);
  // The mover is the one that was switched on again, so it still comes after the zone in report
  // order.
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

TEST_F(PhysicsTest, ReportsReachEveryComponentOfBothObjectsEnabledOrNot) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  // This disables the probe and not the collider, so the pair still forms and the disabled probe
  // must hear it.
  zone->GetComponent<PhysicsProbe>()->SetEnabled(false);
  Probe(*zone, "zone2");
  Mover("mover", {0, 0, 0})->GetComponent<PhysicsProbe>()->SetEnabled(false);
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "zone2.Enter(mover)", "mover.Enter(zone)"}));
}

// The physics keeps a few listening components per collider between steps: more than fit, and
// components added since, must hear all the same, in their order on the object.
TEST_F(PhysicsTest, ReportsReachManyListenersAndThoseAddedBetweenSteps) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  Probe(*zone, "zone2");
  Probe(*zone, "zone3");
  Mover("mover", {0, 0, 0});
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "zone2.Enter(mover)", "zone3.Enter(mover)",
                             "mover.Enter(zone)"}));
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Stay(mover)", "zone2.Stay(mover)", "zone3.Stay(mover)",
                             "mover.Stay(zone)"}));
  // The pair has already entered, so the new probe starts with a Stay and gets no Enter of its
  // own.
  Probe(*zone, "zone4");
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Stay(mover)", "zone2.Stay(mover)", "zone3.Stay(mover)",
                             "zone4.Stay(mover)", "mover.Stay(zone)"}));
}

TEST_F(PhysicsTest, AListenerAddedByAnEarlierReportHearsTheLaterOnes) {
  GameObject* a = Zone("a", {0, 0, 0});
  GameObject* b = Zone("b", {0, 0, 0});
  Mover("mover", {0, 0, 0});
  // The handler adds a probe to b while reports of the same step are still going out. The pair of
  // b and the mover comes later in that step, so the new probe hears its Enter. a and b overlap
  // too, but neither has a body, so they report nothing about each other.
  a->GetComponent<PhysicsProbe>()->onEnter = [&](BoxCollider&) { Probe(*b, "late"); };
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"a.Enter(mover)", "mover.Enter(a)", "b.Enter(mover)",
                             "late.Enter(mover)", "mover.Enter(b)"}));
}

TEST_F(PhysicsTest, ReportsFollowTheOrderCollidersWereSwitchedOnExitsFirst) {
  Zone("a", {0, 0, 0});
  Zone("b", {1, 0, 0});
  // The mover spans x from 0.25 to 0.75, which lies inside both a (-1 to 1) and b (0 to 2).
  GameObject* mover = Mover("mover", {0.5f, 0, 0}, glm::vec3(0.5f));
  world.Frame(0.02f);
  EXPECT_EQ(Take(),
            (Journal{"a.Enter(mover)", "mover.Enter(a)", "b.Enter(mover)", "mover.Enter(b)"}));

  // The mover now spans 1.35 to 1.85, beyond a's face at 1 and short of b's at 2.
  mover->transform().SetLocalPosition({1.6f, 0, 0});  // out of a, still in b
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"a.Exit(mover)", "mover.Exit(a)", "b.Stay(mover)", "mover.Stay(b)"}));
}

TEST_F(PhysicsTest, NoReportsWhileTimeStandsStill) {
  Zone("zone", {0, 0, 0});
  Mover("mover", {0, 0, 0});
  world.clock().timeScale = 0.0f;
  for (int i = 0; i < 3; ++i) world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});
  world.clock().timeScale = 1.0f;
  world.Frame(0.02f);
  // The first report is an Enter and not a Stay, so the frames without time did not record the
  // pair.
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

// What a's handler does to the other object while reports are being delivered.
struct HandlerCase : testing_support::NamedCase {
  std::function<void(World&, GameObject& other)> act;
};

class PhysicsHandlerTest : public PhysicsTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(PhysicsHandlerTest, PairKilledByAnEarlierReportHearsNothingMore) {
  GameObject* a = Zone("a", {0, 0, 0});
  GameObject* b = Zone("b", {0, 0, 0});
  Mover("mover", {0, 0, 0});
  // a hears first and removes the mover at once. The rest of the step, mover.Enter(a) and both
  // reports for b, must then be dropped, which leaves a single journal entry.
  a->GetComponent<PhysicsProbe>()->onEnter = [this](BoxCollider& other) {
    GetParam().act(world, other.gameObject());
  };
  world.Frame(0.1f);  // several fixed steps: the later ones must not see the pair either
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{"a.Enter(mover)"});
  // A direct query must not find the mover either; a and b remain, in the order they were added.
  EXPECT_EQ(
      world.Service<engine::Physics>().OverlapBox({0, 0, 0}, {1, 1, 1}),
      (std::vector<BoxCollider*>{a->GetComponent<BoxCollider>(), b->GetComponent<BoxCollider>()}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsHandlerTest,
    ::testing::Values(HandlerCase{"DestroysOther", [](World& w, GameObject& o) { w.Destroy(&o); }},
                      HandlerCase{"DeactivatesOther",
                                  [](World&, GameObject& o) { o.SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, HandlerErrorIsLoggedAndTheOthersStillHear) {
  // The parent makes the object's path 'room/zone', which the log line checked below must contain.
  GameObject* zone = Zone("zone", {0, 0, 0}, glm::vec3(2.0f), world.CreateObject("room"));
  // The probe writes its journal entry before it calls onEnter, so zone.Enter(mover) is there
  // although the handler throws.
  zone->GetComponent<PhysicsProbe>()->onEnter = [](BoxCollider&) {
    throw std::runtime_error("boom");
  };
  Probe(*zone, "zone2");
  Mover("mover", {0, 0, 0});
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "zone2.Enter(mover)", "mover.Enter(zone)"}));
  EXPECT_TRUE(world.log().Contains("error in PhysicsProbe.OnTriggerEnter on 'room/zone': boom"));
}

TEST_F(PhysicsTest, CollidersUnderABodyMoveWithItAndIgnoreEachOther) {
  Zone("zone", {10, 0, 0});
  GameObject* player = world.CreateObject("player");
  player->AddComponent<Rigidbody>();
  // feet spans y from -1 to 0 and body from -0.5 to 0.5, so they overlap; sharing the Rigidbody on
  // player keeps them from reporting each other.
  Zone("feet", {0, -0.5f, 0}, glm::vec3(1.0f), player);
  Zone("body", {0, 0, 0}, glm::vec3(1.0f), player);
  world.Frame(0.02f);
  EXPECT_EQ(Take(), Journal{});

  // The parent alone is moved, and both child colliders must arrive in the zone with it.
  player->transform().SetLocalPosition({10, 0, 0});
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Enter(feet)", "feet.Enter(zone)", "zone.Enter(body)",
                             "body.Enter(zone)"}));
}

TEST_F(PhysicsTest, StaticZonesMovedOrAddedByGameCodeAreSeen) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  Mover("mover", {20, 0, 0});
  world.Frame(0.02f);

  // This shifts the box and leaves the object's transform alone, so the physics must notice a
  // change of the collider itself.
  zone->GetComponent<BoxCollider>()->SetCenter({20, 0, 0});
  world.Frame(0.02f);
  EXPECT_EQ(Take(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));

  zone->GetComponent<BoxCollider>()->SetCenter({0, 0, 0});
  Zone("late", {20, 0, 0});
  world.Frame(0.02f);
  // late was added after the mover, so in their pair the mover hears first.
  EXPECT_EQ(Take(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)", "mover.Enter(late)",
                             "late.Enter(mover)"}));
}

TEST_F(PhysicsTest, OverlapBoxFindsSwitchedOnCollidersInStrictOverlap) {
  GameObject* a = Zone("a", {0, 0, 0});
  Zone("b", {3, 0, 0});  // its face at x = 2 touches the query box
  GameObject* c = Zone("c", {0, 1, 0});
  // This box lies in the middle of the query, so nothing but the switch keeps it out of the
  // result.
  GameObject* off = Zone("off", {0, 0, 0});
  off->GetComponent<BoxCollider>()->SetEnabled(false);
  // The second argument is a half size: the query spans x from -2 to 2 and y from -1 to 1. c spans
  // y from 0 to 2 and is found, while b starts at x = 2 and is not.
  const auto found = world.Service<engine::Physics>().OverlapBox({0, 0, 0}, {2, 1, 1});
  EXPECT_EQ(found, (std::vector<BoxCollider*>{a->GetComponent<BoxCollider>(),
                                              c->GetComponent<BoxCollider>()}));
}

}  // namespace
