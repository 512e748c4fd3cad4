/*
 * Keeps a box's settings and its sign-in with the physics service together: enabling obtains a
 * registration, the setters report real changes under it, and disabling or destroying gives it
 * back.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
  if (center == center_) return;
  center_ = center;
  Changed();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  if (size == size_) return;
  size_ = size;
  Changed();
}

void BoxCollider::SetTrigger(bool isTrigger) {
  if (isTrigger == isTrigger_) return;
  isTrigger_ = isTrigger;
  Changed();
}

void BoxCollider::Changed() {
  if (registration_ != 0) world().Service<Physics>().Changed(registration_);
}

Bounds BoxCollider::worldBounds() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  // The offset is scaled, then turned, then moved: centre (1,0,0) with scale (2,1,1), a quarter
  // turn about z and position (5,0,0) lands at (5,2,0).
  const glm::vec3 worldCenter = t.position() + t.rotation() * (scale * center_);
  return Bounds::FromCenter(worldCenter, scale * size_ * 0.5f);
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

// Disabling and destroying both come here; zeroing the registration makes a second call do
// nothing.
void BoxCollider::Unregister() {
  if (registration_ == 0) return;
  world().Service<Physics>().Remove(registration_);
  registration_ = 0;
}

}  // namespace engine
