/*
 * Steps single rigidbodies through World::Frame and checks their motion, spin and response to
 * impulses against worked numbers. The fixture's Body makes a non-kinematic body; a test sets its
 * fields, runs frames of 0.02 s and reads the transform or the angular velocity back. The last
 * test adds colliders and a probe to tie a body's motion to the trigger reports of the same step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsProbe.h"
#include "tests/support/CaseName.h"

using engine::GameObject;
using engine::Rigidbody;
using physics_testing::PhysicsProbe;

namespace {

class RigidbodyTest : public ::testing::Test {
 protected:
  void SetUp() override { physics_testing::RegisterProbeTypes(); }

  Rigidbody* Body(glm::vec3 position) {
    GameObject* o = world.CreateObject("body");
    o->transform().SetLocalPosition(position);
    auto* body = o->AddComponent<Rigidbody>();
    // A kinematic body is not moved by velocity, gravity or spin, so the flag must be off for the
    // tests to see motion.
    body->isKinematic = false;
    return body;
  }

  engine::World world;
};

TEST_F(RigidbodyTest, FreeBodyFollowsVelocityGravityAndSpinEachFixedStep) {
  Rigidbody* body = Body({0, 0, 0});
  body->velocity = {1, 0, 0};
  body->useGravity = true;
  body->angularVelocity = 90;
  world.Frame(0.02f);
  EXPECT_NEAR(body->velocity.y, -9.81f * 0.02f, 1e-6f);
  const glm::vec3 p = body->transform().position();
  EXPECT_NEAR(p.x, 0.02f, 1e-6f);
  // Gravity changes the velocity before the velocity moves the body, so the first step already
  // falls by 9.81 * 0.02 * 0.02, about 0.0039.
  EXPECT_NEAR(p.y, -9.81f * 0.02f * 0.02f, 1e-6f);

  // Counts from 1 because one frame has run. Fifty steps of 0.02 s make one second, so x reaches 1
  // and 90 degrees per second turns the x axis onto y.
  for (int i = 1; i < 50; ++i) world.Frame(0.02f);
  EXPECT_NEAR(body->transform().position().x, 1.0f, 1e-4f);
  const glm::vec3 turned = body->transform().rotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-4f);
}

struct StillCase : testing_support::NamedCase {
  std::function<void(Rigidbody&)> hold;
};

class RigidbodyStillTest : public RigidbodyTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(RigidbodyStillTest, BodyStaysWhereGameCodePutIt) {
  Rigidbody* body = Body({1, 2, 0});
  body->velocity = {3, 0, 0};
  body->useGravity = true;
  body->angularVelocity = 45;
  // The hold comes after velocity, gravity and spin are set, so a step that ignored it would
  // visibly move or turn the body.
  GetParam().hold(*body);
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  EXPECT_EQ(body->transform().localPosition(), glm::vec3(1, 2, 0));
  EXPECT_EQ(body->transform().localRotation(), glm::quat(1, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RigidbodyStillTest,
    ::testing::Values(StillCase{"Kinematic", [](Rigidbody& b) { b.isKinematic = true; }},
                      StillCase{"Disabled", [](Rigidbody& b) { b.SetEnabled(false); }},
                      StillCase{"Inactive", [](Rigidbody& b) { b.gameObject().SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, TorqueIsScaledByMass) {
  Rigidbody* body = Body({0, 0, 0});
  body->mass = 2;
  body->AddTorque(10);
  const engine::OperationInfo* op =
      engine::Registry::Get().Find("Rigidbody")->FindOperation("AddTorque");
  ASSERT_NE(op, nullptr);
  // The direct call gave 10 / 2 = 5, and this one adds 4 / 2 = 2, for a total of 7.
  op->call(*body, engine::Value(4.0));
  EXPECT_FLOAT_EQ(body->angularVelocity, 7.0f);

  body->mass = 0;
  // A mass of zero is refused with an exception, and the angular velocity must keep its old value.
  EXPECT_THROW(body->AddTorque(1), std::invalid_argument);
  EXPECT_FLOAT_EQ(body->angularVelocity, 7.0f);
}

TEST_F(RigidbodyTest, AnAngularImpulseInRadiansIsScaledByMassAndTurnsInTheFixedSteps) {
  Rigidbody* body = Body({0, 0, 0});
  body->mass = 2;
  body->AddAngularImpulse(glm::pi<float>());
  // pi radians divided by a mass of 2 is pi / 2, held as 90 degrees per second.
  EXPECT_FLOAT_EQ(body->angularVelocity, 90.0f);
  for (int i = 0; i < 50; ++i) world.Frame(0.02f);
  const glm::vec3 turned = body->transform().rotation() * glm::vec3(1, 0, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-4f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-4f);

  body->mass = -1;
  EXPECT_THROW(body->AddAngularImpulse(1), std::invalid_argument);
  EXPECT_FLOAT_EQ(body->angularVelocity, 90.0f);
}

TEST_F(RigidbodyTest, FallingBodyEntersInTheStepItArrives) {
  std::vector<std::string> journal;
  // This fixture does not manage the shared journal pointer, so the test sets it to a local vector
  // and clears it again at the end, before the vector is destroyed.
  PhysicsProbe::journal = &journal;
  GameObject* zone = world.CreateObject("zone");
  zone->AddComponent<engine::BoxCollider>();  // top face at y = 0.5
  zone->AddComponent<PhysicsProbe>()->label = "zone";
  Rigidbody* body = Body({0, 1.03f, 0});
  body->gameObject().AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.2f));
  body->velocity = {0, -5, 0};  // 0.1 a step: the bottom face passes 0.5 in the fifth step

  // The bottom face starts at 1.03 - 0.1 = 0.93. After four steps it is at 0.53, still above the
  // zone; the fifth brings it to 0.43.
  for (int i = 0; i < 4; ++i) world.Frame(0.02f);
  EXPECT_EQ(journal, std::vector<std::string>{});
  world.Frame(0.02f);
  EXPECT_EQ(journal, std::vector<std::string>{"zone.Enter(body)"});
  PhysicsProbe::journal = nullptr;
}

}  // namespace
