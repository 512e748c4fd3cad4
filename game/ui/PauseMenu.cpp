#include "game/ui/PauseMenu.h"

#include "engine/core/Registry.h"

namespace game {

void PauseMenu::Register() {
  engine::Registry::Get()
      .Register<PauseMenu>("PauseMenu")
      .Field("state", &PauseMenu::state)
      .Field("isPaused", &PauseMenu::isPaused)
      .Field("panel", &PauseMenu::panel)
      .Field("settings", &PauseMenu::settings)
      .Field("gut", &PauseMenu::gut)
      .Field("clock", &PauseMenu::clock)
      .Field("stats", &PauseMenu::stats)
      .Field("latency", &PauseMenu::latency)
      .Field("fadeTemplate", &PauseMenu::fadeTemplate)
      .Field("bronze", &PauseMenu::bronze)
      .Field("silver", &PauseMenu::silver)
      .Field("gold", &PauseMenu::gold)
      .Field("statFlag", &PauseMenu::statFlag)
      .Op("SetClock", &PauseMenu::SetClock)
      .Op("SetGut", &PauseMenu::SetGut)
      .Op("Pause", &PauseMenu::Pause)
      .Op("Resume", &PauseMenu::Resume);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void PauseMenu::Start() {}
void PauseMenu::SetClock(float) {}
void PauseMenu::SetGut(float) {}
void PauseMenu::SetClockColor(const glm::vec4&) {}
void PauseMenu::Pause() {}
void PauseMenu::Resume() {}

}  // namespace game
