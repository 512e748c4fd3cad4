#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

// A bird resting in the level. The player walking into it frightens it: it chirps, flies off
// upwards and, two seconds later, a fresh bird rests somewhere else between the two borders.
class Bird : public engine::Component {
 public:
  float speed = 0.0f;
  engine::Ref<engine::GameObject> leftBorder;
  engine::Ref<engine::GameObject> rightBorder;
  engine::Ref<engine::GameObject> birdTemplate;
  engine::List<engine::Asset<engine::AudioClip>> clips;
  engine::Ref<engine::Animator> animator;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void OnTriggerEnter(engine::BoxCollider& other) override;

  void FlyAway();
  void DestroyObject();

 private:
  engine::Routine Moving(glm::vec3 direction);
  void ChooseClip();
  glm::vec3 ReplacementPlace(const glm::vec3& player);
  engine::AudioSource& Source() const;
};

}  // namespace game
