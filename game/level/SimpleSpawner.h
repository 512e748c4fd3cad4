#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

class SimpleTrigger;

// Copies a template at an offset from itself and points the copy's trigger zones at whatever
// its own trigger reacts to.
class SimpleSpawner : public engine::Component {
 public:
  glm::vec3 offset{0.0f};
  engine::Ref<engine::GameObject> template_;

  static void Register();

  void Spawn();

 private:
  SimpleTrigger& SpawnerTrigger() const;
};

}  // namespace game
