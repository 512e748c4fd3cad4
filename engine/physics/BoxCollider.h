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
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);
  // Solid collisions are not simulated: a pair reports only when one of its boxes is a trigger.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool isTrigger);

  // The number the physics service knows this collider by; 0 while it is switched off.
  std::uint64_t registration() const { return registration_; }

  Bounds worldBounds() const;
  // The body that moves this collider: on its own object or the nearest ancestor, else nullptr.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unregister();
  // Tells the physics service to take this collider's box and flags again at the next step.
  void Changed();

  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  bool isTrigger_ = true;
  std::uint64_t registration_ = 0;
};

}  // namespace engine
