#include "game/registry.h"

#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/camera/Follow.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/core/TimeGame.h"
#include "game/core/Timer.h"
#include "game/level/InteractObject.h"
#include "game/player/PlayerController.h"
#include "game/player/Skillcheck.h"
#include "game/ui/PauseMenu.h"

namespace game {

void RegisterGameTypes() {
  GameManager::Register();
  AudioSystem::Register();
  ControlSpatial::Register();
  Timer::Register();
  TimeGame::Register();
  PlayerController::Register();
  Skillcheck::Register();
  InteractObject::Register();
  Follow::Register();
  PauseMenu::Register();
  NPCController::Register();
}

}  // namespace game
