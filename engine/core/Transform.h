#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of one object, local to its parent. World values are derived
// through the parent chain on each query, so they are never stale.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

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
};

}  // namespace engine
