#pragma once

#include "engine/core/Component.h"

namespace game {

// Pauses the game every 30 s of played time, shows its panel and asks for a native ad.
class TimeGame : public engine::Component {
 public:
  float time = 0.0f;
  engine::Ref<engine::GameObject> Puse;
  engine::Ref<engine::GameObject> RemoveGame;
  float timee = 0.0f;

  static void Register();

  void Start() override;
  void FixedUpdate() override;

  void RemoveGameButton();
  void ShowYS();

 private:
  void SetPanelShown(bool shown);
};

}  // namespace game
