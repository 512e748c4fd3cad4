#include "engine/physics/PhysicsTypes.h"

#include <mutex>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // "BoxCollider.enabled" is the switch every component inherits from Behaviour.
    Registry::Get()
        .Register<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size)
        .Field("isTrigger", &BoxCollider::isTrigger);
    Registry::Get()
        .Register<Rigidbody>("Rigidbody")
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("mass", &Rigidbody::mass)
        .Op("AddTorque", &Rigidbody::AddTorque);
  });
}

}  // namespace engine
