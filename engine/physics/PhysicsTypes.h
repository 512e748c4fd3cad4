#pragma once

namespace engine {

// Registers BoxCollider and Rigidbody with their fields and operations; safe to call again.
void RegisterPhysicsTypes();

}  // namespace engine
