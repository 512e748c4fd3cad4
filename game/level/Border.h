#pragma once

#include "engine/core/Component.h"

namespace game {

// An invisible wall: while the player stands in its zone, walking on past it is refused.
class Border : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cur;

  static void Register();

  void OnTriggerEnter(engine::BoxCollider& other) override;
  void OnTriggerExit(engine::BoxCollider& other) override;
  void Deactivate();
};

}  // namespace game
