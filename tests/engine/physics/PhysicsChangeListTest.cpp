#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/CaseName.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;
using engine::World;
using physics_testing::Journal;

namespace {

// The physics looks again only at colliders whose object, an ancestor or their own fields
// changed: every kind of change must still reach it.
class PhysicsChangeListTest : public physics_testing::PhysicsFixture {
 protected:
  Journal Step() {
    world.Frame(0.02f);
    return Take();
  }
};

// A zone at x = 5 two levels down ("level/room/zone", the room at 7.5 and the zone at -2.5 in
// it) and a mover at x = 10: apart until the change brings the zone's box over the mover. A
// shelf at 12.5 stands by as another parent.
struct Nest {
  GameObject* level;
  GameObject* room;
  GameObject* zone;
  GameObject* shelf;
  World& world;
};

struct NestCase : testing_support::NamedCase {
  std::function<void(Nest&)> change;
};

class PhysicsNestedChangeTest : public PhysicsChangeListTest,
                                public ::testing::WithParamInterface<NestCase> {};

TEST_P(PhysicsNestedChangeTest, ZoneBroughtOverTheMoverEnters) {
  GameObject* level = world.CreateObject("level");
  GameObject* room = world.CreateObject("room", level);
  room->transform().SetLocalPosition({7.5f, 0, 0});
  GameObject* zone = Zone("zone", {-2.5f, 0, 0}, glm::vec3(2.0f), room);
  GameObject* shelf = world.CreateObject("shelf");
  shelf->transform().SetLocalPosition({12.5f, 0, 0});
  Nest nest{level, room, zone, shelf, world};
  Mover("mover", {10, 0, 0});
  ASSERT_EQ(Step(), Journal{});

  GetParam().change(nest);
  EXPECT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsNestedChangeTest,
    ::testing::Values(NestCase{"GrandparentMoved",
                               [](Nest& n) {
                                 n.level->transform().SetLocalPosition({5, 0, 0});
                               }},
                      NestCase{"ParentTurned",
                               [](Nest& n) {
                                 n.room->transform().SetLocalRotation(
                                     engine::Transform::ZRotation(180));
                               }},
                      NestCase{"ParentMirrored",
                               [](Nest& n) {
                                 n.room->transform().SetLocalScale({-1, 1, 1});
                               }},
                      NestCase{"MovedUnderAnotherParentKeepingItsLocalPose",
                               [](Nest& n) { n.zone->SetParent(n.shelf, false); }},
                      NestCase{"ResizedByName",
                               [](Nest& n) {
                                 auto* zone = n.zone->GetComponent<BoxCollider>();
                                 const engine::FieldInfo* size = zone->type().FindField("size");
                                 size->set(*zone,
                                           engine::FieldTraits<glm::vec3>::To(glm::vec3(12.0f)),
                                           engine::LoadContext{n.world.assets(), {}});
                               }},
                      NestCase{"CentreMovedByName",
                               [](Nest& n) {
                                 auto* zone = n.zone->GetComponent<BoxCollider>();
                                 const engine::FieldInfo* center = zone->type().FindField("center");
                                 center->set(*zone,
                                             engine::FieldTraits<glm::vec3>::To(glm::vec3(5, 0, 0)),
                                             engine::LoadContext{n.world.assets(), {}});
                               }}),
    testing_support::CaseName{});

// Two static zones never pair; a body added above one makes it a mover, and removing the body
// makes it static again.
TEST_F(PhysicsChangeListTest, ZoneUnderABodyAddedOrRemovedLaterPairsAndParts) {
  Zone("a", {0, 0, 0});
  GameObject* cart = world.CreateObject("cart");
  Zone("b", {0, 0, 0}, glm::vec3(2.0f), cart);
  ASSERT_EQ(Step(), Journal{});

  auto* body = cart->AddComponent<Rigidbody>();
  EXPECT_EQ(Step(), (Journal{"a.Enter(b)", "b.Enter(a)"}));
  world.Destroy(body);  // the body is still there for the fixed steps of this frame
  EXPECT_EQ(Step(), (Journal{"a.Stay(b)", "b.Stay(a)"}));
  EXPECT_EQ(Step(), (Journal{"a.Exit(b)", "b.Exit(a)"}));
}

struct MoveCase : testing_support::NamedCase {
  const char* moved;  // the object the zone's enter handler sends away
};

class PhysicsMoveInReportTest : public PhysicsChangeListTest,
                                public ::testing::WithParamInterface<MoveCase> {};

// A handler runs after the step took its changes: what it moves counts at the next step.
TEST_P(PhysicsMoveInReportTest, MoveMadeInsideAReportCountsAtTheNextStep) {
  GameObject* zone = Zone("zone", {0, 0, 0});
  Mover("mover", {0, 0, 0});
  zone->GetComponent<physics_testing::PhysicsProbe>()->onEnter = [this](BoxCollider&) {
    world.Find(GetParam().moved)->transform().SetLocalPosition({20, 0, 0});
  };
  EXPECT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
  EXPECT_EQ(Step(), (Journal{"zone.Exit(mover)", "mover.Exit(zone)"}));
  EXPECT_EQ(Step(), Journal{});
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsMoveInReportTest,
                         ::testing::Values(MoveCase{"MoverSentAway", "mover"},
                                           MoveCase{"ZoneSentAway", "zone"}),
                         testing_support::CaseName{});

TEST_F(PhysicsChangeListTest, MovedAwayAndBackBetweenStepsStays) {
  Zone("zone", {0, 0, 0});
  GameObject* mover = Mover("mover", {0, 0, 0});
  ASSERT_EQ(Step(), (Journal{"zone.Enter(mover)", "mover.Enter(zone)"}));
  mover->transform().SetLocalPosition({20, 0, 0});
  mover->transform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(Step(), (Journal{"zone.Stay(mover)", "mover.Stay(zone)"}));
}

}  // namespace
