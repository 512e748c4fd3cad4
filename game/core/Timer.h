#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

class PauseMenu;

// A countdown. The one on "Player" is the level countdown: it drives the HUD clock, raises the
// "alarm" below a quarter, and offers a rewarded video for 50 more seconds at 10 s left.
class Timer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> obj;
  bool i = true;
  float timeLeft = 0.0f;
  engine::EventList Actions;
  float startTime = 0.0f;
  bool freeze = false;
  bool unscaledTime = false;
  engine::Ref<PauseMenu> ui;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;

  void YesButten();
  void NoButten();
  void AddTime();

 private:
  bool IsLevelCountdown() const;
  void Offer();
  void SetOfferShown(bool shown);
  void Display();
  void End();
};

}  // namespace game
