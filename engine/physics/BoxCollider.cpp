#include "engine/physics/BoxCollider.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Bounds BoxCollider::worldBounds() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const glm::vec3 worldCenter = t.position() + t.rotation() * (scale * center);
  return Bounds::FromCenter(worldCenter, scale * size * 0.5f);
}

Rigidbody* BoxCollider::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    if (auto* body = o->GetComponent<Rigidbody>()) return body;
  }
  return nullptr;
}

void BoxCollider::OnEnable() {
  if (registration_ == 0) registration_ = world().Service<Physics>().Add(*this);
}

void BoxCollider::OnDisable() {
  Unregister();
}

void BoxCollider::OnDestroy() {
  Unregister();
}

void BoxCollider::Unregister() {
  if (registration_ == 0) return;
  world().Service<Physics>().Remove(registration_);
  registration_ = 0;
}

}  // namespace engine
