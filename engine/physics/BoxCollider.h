#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;

// An axis-aligned box zone, given in the object's local space. The box follows the object's
// position, rotation and scale, but stays aligned with the world axes: only its centre turns.
class BoxCollider : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  // Solid collisions are not simulated: a pair reports only when one of its boxes is a trigger.
  bool isTrigger = true;

  Bounds worldBounds() const;
  // The body that moves this collider: on its own object or the nearest ancestor, else nullptr.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unregister();

  std::uint64_t registration_ = 0;  // 0 while the physics service does not know it
};

}  // namespace engine
