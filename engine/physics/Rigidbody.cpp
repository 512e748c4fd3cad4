/*
 * Moves a body by its own velocity and spin, and signs it in with the world's Physics for as long
 * as it is enabled.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/trigonometric.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {

constexpr float kGravity = -9.81f;

}  // namespace

void Rigidbody::AddTorque(float torque) {
  RequirePositiveMass("AddTorque");
  angularVelocity += torque / mass;
}

void Rigidbody::AddAngularImpulse(float impulse) {
  RequirePositiveMass("AddAngularImpulse");
  // An impulse of 1 on a mass of 2 gives 0.5 radians, so about 28.6 degrees per second are added.
  angularVelocity += glm::degrees(impulse / mass);
}

void Rigidbody::RequirePositiveMass(const char* what) const {
  // Negated so that a NaN mass is refused along with zero and negative ones.
  if (!(mass > 0.0f)) {
    throw std::invalid_argument(std::string(what) + " needs a positive mass, the body has " +
                                std::to_string(mass));
  }
}

void Rigidbody::Integrate(float dt) {
  if (isKinematic) return;
  // Velocity changes before position, so a body at rest already falls in its first step.
  if (useGravity) velocity.y += kGravity * dt;
  Transform& t = transform();
  t.SetPosition(t.position() + velocity * dt);
  if (angularVelocity != 0.0f) {
    t.SetRotation(Transform::ZRotation(angularVelocity * dt) * t.rotation());
  }
}

void Rigidbody::OnEnable() {
  world().Service<Physics>().AddBody(*this);
}

void Rigidbody::OnDisable() {
  world().Service<Physics>().RemoveBody(*this);
}

}  // namespace engine
