#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

// Glides after a target with a scale-dependent offset, zooms an orthographic camera so the
// target keeps its on-screen size, never rises above a ceiling, and can shake.
class Follow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  glm::vec3 offset{0.0f};
  float distortionAmplitude = 0.0f;
  int distortionSoftness = 1;
  glm::vec3 origOffset{0.0f};
  float inertion = 0.0f;
  float topBorder = 1000.0f;
  engine::RoutineHandle curJuggle;  // the running shake, empty while following

  static void Register();

  void Start() override;
  void LateUpdate() override;

  void SetTarget(engine::GameObject* t);
  void SetInertion(float f);
  void TopBorder(float t);
  void Distortion(bool b);
  void DistortionByTime(float time);
  void StopDistortion();

  bool shaking() const { return static_cast<bool>(curJuggle); }

 private:
  glm::vec3 Goal() const;
  engine::Routine JuggleOffset();
};

}  // namespace game
