#pragma once

namespace engine {

// Registers BoxCollider, Rigidbody and Cloth with their fields and operations; safe to call again.
void RegisterPhysicsTypes();

}  // namespace engine
