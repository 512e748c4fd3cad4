#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/anim/Curve.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Text.h"

namespace game {

// The floating text cloud of the toilet bonus: shows its text, grows, fades and goes.
class BonusCloud : public engine::Component {
 public:
  engine::Curve curve;
  float finalSize = 1.2f;
  float time = 1.0f;
  engine::Asset<engine::AudioClip> clip;
  engine::Ref<engine::Text> text;

  static void Register();

  void Disappear(const std::string& s, const glm::vec4& c);
  void DEBUG_Disappear();

 private:
  engine::Text& Label();
  void PlayClip() const;
  engine::Routine Disappearing();
};

}  // namespace game
