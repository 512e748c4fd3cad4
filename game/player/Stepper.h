#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace game {

// Footsteps: while its character moves, plays a step sound at a steady rhythm from a child that
// fades with distance, and counts the player's steps for the record.
class Stepper : public engine::Component {
 public:
  // Seconds of movement left until the next step; in the scene, the interval between steps.
  float timeToStep = 0.0f;
  engine::List<engine::Asset<engine::AudioClip>> clips;
  engine::Asset<engine::AudioMixer> mixer;
  float bufTime = 0.0f;
  engine::Ref<engine::AudioSource> src;
  glm::vec3 curPos{0.0f};

  static void Register();

  void Start() override;
  void Update() override;

  void ResetTime();
  void SetSpatial(float min, float max);
  void SetSpatial(float min);

 private:
  void MakeStepSource();
  void PlayStep();
};

}  // namespace game
