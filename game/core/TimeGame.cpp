#include "game/core/TimeGame.h"

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "game/core/ClockStop.h"

namespace game {

namespace {

constexpr float kPauseEvery = 30.0f;  // seconds of played game time between pauses

}  // namespace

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

void TimeGame::Start() {
  time = world().clock().time();
}

// Game time stands while the game is paused, so only played time counts towards a pause.
void TimeGame::FixedUpdate() {
  const float now = world().clock().time();
  timee = now;
  if (now - time < kPauseEvery) return;
  time = now;
  ClockStop::Of(world()).Stop(*this);
  SetPanelShown(true);
  world().Service<engine::AdBridge>().RequestNativeAd();
}

void TimeGame::RemoveGameButton() {
  SetPanelShown(false);
  ClockStop::Of(world()).Release(*this);
}

void TimeGame::ShowYS() {
  world().Service<engine::AdBridge>().RequestNativeAd();
}

void TimeGame::SetPanelShown(bool shown) {
  if (!Puse) throw std::runtime_error("no pause panel 'Puse' to show or hide");
  Puse->SetActive(shown);
}

}  // namespace game
