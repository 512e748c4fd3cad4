#pragma once

#include "engine/core/Component.h"

namespace game {

// A character's controller. So far only what the player controller reads, the target the
// character is looking at (during which the player's walking animation is left alone), and its
// step in depth.
class NPCController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> lookAt;

  static void Register();

  // Steps the character in depth: f is added to its world z.
  void DashZAxe(float f);
};

}  // namespace game
