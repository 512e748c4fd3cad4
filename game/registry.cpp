#include "game/registry.h"

#include "game/core/GameManager.h"

namespace game {

void RegisterGameTypes() { GameManager::Register(); }

}  // namespace game
