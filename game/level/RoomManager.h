#pragma once

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// Hides a room's sprites when the level starts and fades the room, or any part of it, in or out
// on request. Characters that walk between rooms fade through the same calls.
class RoomManager : public engine::Component {
 public:
  bool enable = false;
  float appearanceTime = 0.5f;

  static void Register();

  void Start() override;

  void EnableRoom(engine::GameObject* parent);
  void DisableRoom(engine::GameObject* parent);
  // DisableRoom without a fade: for the room itself as the level starts, and for what turns
  // up in the room while it is hidden.
  void HideAtOnce(engine::GameObject* parent);

 private:
  engine::GameObject& NodeOrRoom(engine::GameObject* parent);
  engine::SpriteRenderer* FadedSprite(engine::GameObject& node) const;
  engine::Routine EnableSprite(engine::Ref<engine::SpriteRenderer> sprite, float totalTime);
  engine::Routine DisableSprite(engine::Ref<engine::SpriteRenderer> sprite, float totalTime);
  engine::Routine Fade(engine::Ref<engine::SpriteRenderer> sprite, float totalTime, float alpha);
};

}  // namespace game
