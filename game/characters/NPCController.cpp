#include "game/characters/NPCController.h"

#include <glm/vec3.hpp>

#include "engine/core/Registry.h"

namespace game {

void NPCController::Register() {
  engine::Registry::Get()
      .Register<NPCController>("NPCController")
      .Field("lookAt", &NPCController::lookAt)
      .Op("DashZAxe", &NPCController::DashZAxe);
}

void NPCController::DashZAxe(float f) {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + glm::vec3(0.0f, 0.0f, f));
}

}  // namespace game
