#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

// Makes a positional sound behave in a side view: flat and full near the listening point,
// turning positional and fading out linearly with distance.
class ControlSpatial : public engine::Component {
 public:
  float minDistanse = 2.0f;
  float maxDistanse = 20.0f;
  bool ignoredPause = false;
  float coef = 0.0f;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::AudioSource> a;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;
  void SetTarget(engine::GameObject* target);
};

}  // namespace game
