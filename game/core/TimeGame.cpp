#include "game/core/TimeGame.h"

#include "engine/core/Registry.h"

namespace game {

void TimeGame::Register() {
  engine::Registry::Get()
      .Register<TimeGame>("TimeGame")
      .Field("time", &TimeGame::time)
      .Field("Puse", &TimeGame::Puse)
      .Field("RemoveGame", &TimeGame::RemoveGame)
      .Field("timee", &TimeGame::timee)
      .Op("RemoveGameButton", &TimeGame::RemoveGameButton)
      .Op("ShowYS", &TimeGame::ShowYS);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void TimeGame::Start() {}
void TimeGame::FixedUpdate() {}
void TimeGame::RemoveGameButton() {}
void TimeGame::ShowYS() {}

}  // namespace game
