#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace game {

// One level on the menu's level choice. A level whose scene the game does not have yet shows
// as locked (tinted, with its lock, no figures) and cannot be pressed; a level never finished
// shows dashes instead of its figures. Decided each time the card is shown, so a level opens by
// itself once its scene is added.
class LevelCard : public engine::Component {
 public:
  std::string scene;
  // The record's best time of the level: a level is finished once it holds more than 0.
  std::string timeField;
  engine::Ref<engine::GameObject> figures;
  engine::Ref<engine::GameObject> results;
  engine::Ref<engine::GameObject> dashes;
  engine::Ref<engine::GameObject> locked;
  glm::vec4 lockedTint{0.6f, 0.6f, 0.65f, 1.0f};

  static void Register();

  void OnEnable() override;

  bool open() const;

 private:
  void CheckSettings() const;
};

}  // namespace game
