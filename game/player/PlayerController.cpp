#include "game/player/PlayerController.h"

#include "engine/core/Registry.h"
#include "game/ui/PauseMenu.h"

namespace game {

void PlayerController::Register() {
  engine::Registry::Get()
      .Register<PlayerController>("PlayerController")
      .Field("walkSpeed", &PlayerController::walkSpeed)
      .Field("focusedItem", &PlayerController::focusedItem)
      .Field("skillcheck", &PlayerController::skillcheck)
      .Field("startSkillTime", &PlayerController::startSkillTime)
      .Field("endSkillTime", &PlayerController::endSkillTime)
      .Field("curPoopValue", &PlayerController::curPoopValue)
      .Field("dir", &PlayerController::dir)
      .Field("animator", &PlayerController::animator)
      .Field("lastInteractTime", &PlayerController::lastInteractTime)
      .Field("blockLeftMovement", &PlayerController::blockLeftMovement)
      .Field("blockRightMovement", &PlayerController::blockRightMovement)
      .Field("freeze", &PlayerController::freeze)
      .Field("ui", &PlayerController::ui)
      .Field("startPoopValue", &PlayerController::startPoopValue)
      .Op("PreGameOver", &PlayerController::PreGameOver)
      .Op("GameOver", &PlayerController::GameOver)
      .Op("Freeze", &PlayerController::Freeze)
      .Op("Unfreeze", &PlayerController::Unfreeze)
      .Op("BlockMovement", &PlayerController::BlockMovement)
      .Op("ClearItem", &PlayerController::ClearItem)
      .Op("ItemActive", &PlayerController::ItemActive)
      .Op("DropItem", &PlayerController::DropItem)
      .Op("AnimatorSetSpeed", &PlayerController::AnimatorSetSpeed)
      .Op("AddListener", &PlayerController::AddListener)
      .Op("StopSkillchecks", &PlayerController::StopSkillchecks)
      .Op("StartSkillchecks", &PlayerController::StartSkillchecks)
      .Op("StepControl", &PlayerController::StepControl)
      .Op("Cycle", &PlayerController::Cycle)
      .Op("SendGameComplete", &PlayerController::SendGameComplete)
      .Op("SendGameManager", &PlayerController::SendGameManager);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void PlayerController::Start() {}
void PlayerController::Update() {}
void PlayerController::PreGameOver() {}
void PlayerController::GameOver() {}
void PlayerController::Freeze(float) {}
void PlayerController::Unfreeze() {}
void PlayerController::BlockMovement(bool) {}
void PlayerController::ClearItem() {}
void PlayerController::ItemActive(bool) {}
void PlayerController::DropItem(engine::GameObject*) {}
void PlayerController::AnimatorSetSpeed(float) {}
void PlayerController::AddListener(std::string) {}
void PlayerController::StopSkillchecks() {}
void PlayerController::StartSkillchecks() {}
void PlayerController::StepControl(float) {}
void PlayerController::Cycle(float) {}
void PlayerController::SendGameComplete() {}
void PlayerController::SendGameManager() {}

}  // namespace game
