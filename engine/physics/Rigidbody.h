#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// Marks an object, and the colliders on it and below it, as moving. A kinematic body is moved
// by game code setting its transform; any other body moves by its own velocity each fixed step.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
  glm::vec3 velocity{0.0f};
  bool useGravity = false;
  float angularVelocity = 0.0f;  // degrees per second about z
  float mass = 1.0f;

  // Spins the body up by torque / mass.
  void AddTorque(float torque);
  // An instantaneous change of spin about z of impulse / mass, the impulse counted in radians
  // as physics engines count it.
  void AddAngularImpulse(float impulse);
  // One fixed step of free motion; does nothing to a kinematic body.
  void Integrate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RequirePositiveMass(const char* what) const;
};

}  // namespace engine
