#pragma once

#include "engine/core/Component.h"

namespace game {

// A flight of stairs: while the player stands in the zone, its height (and depth) follows the
// straight line between the two ends; past an end it stays at that end's height.
class Stairs : public engine::Component {
 public:
  engine::Ref<engine::GameObject> leftStair;
  engine::Ref<engine::GameObject> rightStair;

  static void Register();
  // Refuses ends that stand one above the other: the line between them gives no height.
  void CheckSettings() const;

  void OnTriggerStay(engine::BoxCollider& other) override;

  void SetLeftStair(engine::GameObject* t);
  void SetRightStair(engine::GameObject* t);

 private:
  glm::vec3 End(const engine::Ref<engine::GameObject>& end, const char* which) const;
};

}  // namespace game
