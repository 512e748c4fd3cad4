#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

// Dresses a character rig with its sprites: heads, body, hands and leg poses. The rig's
// animator shows and hides the parts; this only gives them their pictures.
class CharacterView : public engine::Component {
 public:
  engine::Asset<engine::Sprite> normalHead;
  engine::Asset<engine::Sprite> thrilledHead;
  engine::Asset<engine::Sprite> talkingHead;
  engine::Asset<engine::Sprite> body;
  engine::Asset<engine::Sprite> rightHand;
  engine::Asset<engine::Sprite> leftHand;
  engine::Asset<engine::Sprite> legs;
  engine::Asset<engine::Sprite> step1;
  engine::Asset<engine::Sprite> step2;
  engine::Asset<engine::Sprite> step3;
  engine::Asset<engine::Sprite> step4;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;

 private:
  void Dress(const char* path, const engine::Asset<engine::Sprite>& sprite) const;
};

}  // namespace game
