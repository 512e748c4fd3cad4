/*
 * Enters the physics components in the registry under the names that scenes and tracks use, each
 * field tied to its member. Collider fields go through setters, while body fields are written
 * directly.
 */
#include "engine/physics/PhysicsTypes.h"

#include <mutex>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Cloth.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
  // Later calls return without registering again, and a concurrent caller waits for the first. If
  // the lambda throws, the flag stays unset and the next call runs it again from the start.
  static std::once_flag once;
  std::call_once(once, [] {
    // "BoxCollider.enabled" is the switch every component inherits from Behaviour.
    Registry::Get()
        .Register<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Field("size", &BoxCollider::size, &BoxCollider::SetSize)
        .Field("isTrigger", &BoxCollider::isTrigger, &BoxCollider::SetTrigger);
    Registry::Get()
        .Register<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("mass", &Rigidbody::mass)
        .Op("AddTorque", &Rigidbody::AddTorque);
    Cloth::Register();
  });
}

}  // namespace engine
