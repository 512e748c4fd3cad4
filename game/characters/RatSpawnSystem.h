#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

// Keeps one rat in the level, somewhere in one of several rooms away from the player. Startled,
// the rat waits, runs into its hole and a new one turns up elsewhere; each escape makes the next
// rat a little slower to run.
class RatSpawnSystem : public engine::Component {
 public:
  engine::Asset<engine::Sprite> ratSprite;
  float ratSpeed = 0.0f;
  engine::Ref<engine::GameObject> item;
  engine::List<engine::Ref<engine::GameObject>> holePositions;
  engine::Ref<engine::GameObject> rat;
  std::int32_t hole = 0;
  float timeToRun = 0.0f;
  bool enable = true;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;

  void Disable();
  void Handler(const std::string& message);

 private:
  struct Place {
    std::int32_t hole;
    glm::vec3 position;
  };

  void CheckSettings() const;
  void Spawn();
  Place ChoosePlace(const glm::vec3& player) const;
  glm::vec3 DrawInRoom(engine::GameObject& room) const;
  engine::GameObject& BuildRat(const Place& place, engine::GameObject& player);
  void AddZone(engine::GameObject& body, engine::GameObject& player);
  void Carry(engine::GameObject& body, engine::GameObject& original);
  engine::Routine ToHole();
  void Arrive();
  engine::GameObject& Hole(std::int32_t index) const;
  engine::GameObject& Room(std::int32_t index) const;
};

}  // namespace game
