#include "game/characters/NPCController.h"

#include "engine/core/Registry.h"

namespace game {

void NPCController::Register() {
  engine::Registry::Get()
      .Register<NPCController>("NPCController")
      .Field("lookAt", &NPCController::lookAt);
}

}  // namespace game
