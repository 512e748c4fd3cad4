/*
 * Derives an object's world placement from its local one by recursing through the parents; at the
 * root, local and world values are the same. The world setters convert into the parent's space and
 * hand the result to the local setters, which store it and tell the owner. Nothing is cached: a
 * position query walks the ancestors again for rotation and scale at every level.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Division that leaves a zero-scaled axis at 0 instead of producing infinities.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = b[i] == 0.0f ? 0.0f : a[i] / b[i];
  return out;
}

}  // namespace

void Transform::SetLocalPosition(const glm::vec3& local) {
  if (local == localPosition_) return;
  localPosition_ = local;
  owner_.NoteChanged();
}

void Transform::SetLocalRotation(const glm::quat& local) {
  // Compared component by component, so -q replaces q and is noted as a change, though it is the
  // same turn.
  if (local == localRotation_) return;
  localRotation_ = local;
  owner_.NoteChanged();
}

void Transform::SetLocalScale(const glm::vec3& local) {
  if (local == localScale_) return;
  localScale_ = local;
  owner_.NoteChanged();
}

const Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  // Scale, then rotate, then move. With position (10,0,0), a quarter turn about z and scale 2,
  // (1,0,0) becomes (2,0,0), (0,2,0), then (10,2,0).
  return position() + rotation() * (lossyScale() * local);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // Undoes TransformPoint's steps in reverse order.
  return SafeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const Transform* p = parent();
  // The parent's turn stands on the left in rotation(), so its inverse must too; quaternion
  // products don't commute.
  SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplied axis by axis without regard to rotations.
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetLossyScale(const glm::vec3& world) {
  const Transform* p = parent();
  SetLocalScale(p ? SafeDivide(world, p->lossyScale()) : world);
}

glm::quat Transform::ZRotation(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

glm::quat Transform::Euler(const glm::vec3& degrees) {
  // Applied z, then x, then y, the usual order for a side-view scene.
  return glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
}

glm::quat Transform::Nlerp(const glm::quat& a, const glm::quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same turn; the one nearer a is the shorter way.
  const glm::quat to = glm::dot(a, b) < 0.0f ? -b : b;
  // A blend of two unit quaternions is shorter than 1, so it is scaled back to a pure rotation.
  return glm::normalize(a * (1.0f - t) + to * t);
}

}  // namespace engine
