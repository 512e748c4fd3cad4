#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace game {

// The mini-game that empties the gut: a cursor sinks in a scale, each press lifts it, and the
// higher it is, the faster the gut empties. The character gets up when it sinks out.
class ToiletBar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> bar;
  engine::Ref<engine::GameObject> cursor;
  glm::vec3 backup{0.0f};
  engine::Ref<engine::GameObject> zone;
  glm::vec3 offset{0.0f};
  float speed = 0.0f;
  float sense = 0.0f;
  float border = 2.35f;
  float poopEfficiency = 1.0f;
  engine::List<engine::Asset<engine::AudioClip>> poopSounds;
  std::string cur;
  float timeFromEnable = 0.0f;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;

 private:
  void AddValue(float value);
  void End();
  engine::Routine PlayPoopSounds();
};

}  // namespace game
