/*
 * Checks the world-space box of a collider, and its use when built from scene text. The
 * parameterised test sets up a parent and child by hand and compares the box with expected
 * corners. The scene test loads JSON, reads the fields back, then queries the physics before and
 * after a scene event switches the collider off. Neither test runs a frame, so the bounds and
 * queries must be right without a physics step.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::BoxCollider;
using engine::GameObject;

namespace {

// One pose and the box it must give. The parent has only a position and a scale; the rotation, in
// degrees about z, belongs to the child. Center and size are in the collider's own space, the
// expected corners in world space.
struct BoundsCase : testing_support::NamedCase {
  glm::vec3 parentPosition, parentScale;
  glm::vec3 position, scale;
  float degrees;
  glm::vec3 center, size;
  glm::vec3 expectedMin, expectedMax;
};

class BoxColliderTest : public ::testing::TestWithParam<BoundsCase> {
 protected:
  void SetUp() override { physics_testing::RegisterProbeTypes(); }
  engine::World world;
};

// Compares axis by axis with a small tolerance, because a 90 degree turn worked out in floats
// leaves tiny remainders where the exact answer is 0.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "axis " << i;
}

TEST_P(BoxColliderTest, WorldBoundsFollowTheTransformButStayAxisAligned) {
  const BoundsCase& c = GetParam();
  GameObject* parent = world.CreateObject("parent");
  parent->transform().SetLocalPosition(c.parentPosition);
  parent->transform().SetLocalScale(c.parentScale);
  GameObject* o = world.CreateObject("box", parent);
  o->transform().SetLocalPosition(c.position);
  o->transform().SetLocalScale(c.scale);
  o->transform().SetLocalRotation(engine::Transform::ZRotation(c.degrees));
  auto* box = o->AddComponent<BoxCollider>();
  box->SetCenter(c.center);
  box->SetSize(c.size);
  // Read straight after the setters, so the box has to reflect the parent's pose, the child's pose
  // and the collider's own fields at once.
  const engine::Bounds bounds = box->worldBounds();
  ExpectNear(bounds.min, c.expectedMin);
  ExpectNear(bounds.max, c.expectedMax);
}

// ScaledCentre: the scale of 2 takes the centre from 1 to 2 and the half size from 0.5 to 1, so x
// runs from 1 to 3. MirroredScale: the centre goes to -1, but the half size stays positive, giving
// -2 to 0 with min still below max. Rotated: the centre (1, 0, 0) turns to (0, 1, 0) while the
// size stays 2 by 1, so x is -1 to 1 and y is 0.5 to 1.5. UnderScaledParent: 10 + 2 * 1 puts the
// child at 12, the centre adds 0.5 * 2, and a half size of 1 gives 12 to 14.
INSTANTIATE_TEST_SUITE_P(Cases, BoxColliderTest,
                         ::testing::Values(BoundsCase{"Plain",
                                                      {0, 0, 0},
                                                      {1, 1, 1},
                                                      {1, 2, 3},
                                                      {1, 1, 1},
                                                      0,
                                                      {0, 0, 0},
                                                      {2, 4, 6},
                                                      {0, 0, 0},
                                                      {2, 4, 6}},
                                           BoundsCase{"ScaledCentre",
                                                      {0, 0, 0},
                                                      {1, 1, 1},
                                                      {0, 0, 0},
                                                      {2, 1, 1},
                                                      0,
                                                      {1, 0, 0},
                                                      {1, 1, 1},
                                                      {1, -0.5f, -0.5f},
                                                      {3, 0.5f, 0.5f}},
                                           BoundsCase{"MirroredScale",
                                                      {0, 0, 0},
                                                      {1, 1, 1},
                                                      {0, 0, 0},
                                                      {-1, 1, 1},
                                                      0,
                                                      {1, 0, 0},
                                                      {2, 2, 2},
                                                      {-2, -1, -1},
                                                      {0, 1, 1}},
                                           // The centre turns with the object; the box does not.
                                           BoundsCase{"Rotated",
                                                      {0, 0, 0},
                                                      {1, 1, 1},
                                                      {0, 0, 0},
                                                      {1, 1, 1},
                                                      90,
                                                      {1, 0, 0},
                                                      {2, 1, 1},
                                                      {-1, 0.5f, -0.5f},
                                                      {1, 1.5f, 0.5f}},
                                           BoundsCase{"UnderScaledParent",
                                                      {10, 0, 0},
                                                      {2, 2, 2},
                                                      {1, 0, 0},
                                                      {1, 1, 1},
                                                      0,
                                                      {0.5f, 0, 0},
                                                      {1, 1, 1},
                                                      {12, -1, -1},
                                                      {14, 1, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

class BoxColliderSceneTest : public ::testing::Test {
 protected:
  // The scene names its components by type, so the probe types are registered before any text is
  // loaded.
  void SetUp() override { physics_testing::RegisterProbeTypes(); }
  engine::World world;
};

// Only Zone and Off carry colliders, and Off's is disabled from the start. The Recorder on Player
// holds an event that switches Zone's collider off, but it does nothing until the test runs it.
// The values differ from one another so that fields swapped on loading would show.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Zone", "position": [1, 0, 0], "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [2, 4, 6], "isTrigger": false}}]},
    {"name": "Off", "components": [{"type": "BoxCollider", "enabled": false}]},
    {"name": "Player", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": false, "velocity": [1, 2, 0],
                                       "useGravity": true, "angularVelocity": 90, "mass": 2}},
      {"type": "Recorder", "fields": {"events": [
        {"target": "Zone", "component": "BoxCollider", "op": "enabled", "arg": false}]}}]}
  ]
})";

TEST_F(BoxColliderSceneTest, FieldsAndTheSwitchAreReachableByName) {
  // An empty optional means the scene loaded; otherwise the value is printed and the test stops
  // before the lookups below can use missing objects.
  ASSERT_EQ(world.LoadSceneText("Test", kScene, "Test.json"), std::nullopt);
  auto* zone = world.Find("Zone")->GetComponent<BoxCollider>();
  EXPECT_EQ(zone->center(), glm::vec3(0, 1, 0));
  EXPECT_EQ(zone->size(), glm::vec3(2, 4, 6));
  EXPECT_FALSE(zone->isTrigger());
  auto* body = world.Find("Player")->GetComponent<engine::Rigidbody>();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(body->velocity, glm::vec3(1, 2, 0));
  EXPECT_TRUE(body->useGravity);
  EXPECT_FLOAT_EQ(body->angularVelocity, 90.0f);
  EXPECT_FLOAT_EQ(body->mass, 2.0f);

  auto& physics = world.Service<engine::Physics>();
  // Zone's box spans 0 to 2 in x, -1 to 3 in y and -3 to 3 in z, so it meets a box around the
  // origin. Expecting exactly one result also shows that a disabled collider is left out.
  EXPECT_EQ(physics.OverlapBox({0, 0, 0}, {5, 5, 5}), std::vector<BoxCollider*>{zone});
  // Goes through the event's target, component and op names rather than calling SetEnabled, so it
  // tests the lookup by name. The second query must then come back empty without a frame in
  // between.
  world.Find("Player")->GetComponent<testing_support::Recorder>()->RunEvents();
  EXPECT_FALSE(zone->enabled());
  EXPECT_EQ(physics.OverlapBox({0, 0, 0}, {5, 5, 5}), std::vector<BoxCollider*>{});
}

}  // namespace
