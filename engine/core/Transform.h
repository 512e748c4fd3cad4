#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of one object, local to its parent. World values are derived
// through the parent chain on each query, so they are never stale. Every change goes through a
// setter, which notes the object in the world's change list: services that keep world-space
// copies (the physics' boxes) look only at what changed.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& local);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& local);
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& local);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  // The product of the local scales of this object and all its ancestors.
  glm::vec3 lossyScale() const;
  void SetLossyScale(const glm::vec3& world);

  // Rotation about the screen's z axis, in degrees (counter-clockwise is positive).
  static glm::quat ZRotation(float degrees);
  static glm::quat Euler(const glm::vec3& degrees);
  // Normalised linear interpolation from a to b by t (clamped to 0..1), the short way round.
  static glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

 private:
  const Transform* parent() const;
  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
};

}  // namespace engine
