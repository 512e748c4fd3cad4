#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace game {

// One of a level's goals: using it seats the character, stops the countdown, marks the goal and
// shows the toilet bar.
class Toilet : public engine::Component {
 public:
  engine::Ref<engine::GameObject> anchor;
  std::int32_t goalNumber = 0;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> toiletBar;
  engine::Ref<engine::GameObject> zone;
  std::string achievement;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Activate();

 private:
  engine::Routine Achievement();
};

}  // namespace game
