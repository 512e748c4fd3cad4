#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace game {

// The game's interface button: swaps sprites on hover and press, plays interface sounds and
// runs its action a short time after the press. Also carries the menus' small operations.
class Button : public engine::Component {
 public:
  engine::Ref<engine::Image> sp;
  engine::EventList onClick;
  engine::EventList onFirstLaunch;
  engine::Asset<engine::Sprite> def;
  engine::Asset<engine::Sprite> onEnter;
  engine::Asset<engine::Sprite> onDown;
  float latency = 0.1f;
  std::int32_t value = 0;
  engine::Ref<engine::GameObject> loadingScreen;

  static void Register();

  void Awake() override;
  void OnDisable() override;
  void OnPointerEnter() override;
  void OnPointerExit() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

  void LoadScene(std::string scName);
  void ChangeLang();
  void NextLang();
  void PrevLang();
  void AddValue(int category);
  void OpenURL(std::string link);
  void Exit();
  void ResetFirstLaunch();
  // The pause ad, asked for when the player backs out of the settings.
  void ShowPauseAd();

 private:
  void Action();
  void SetSprite(const engine::Asset<engine::Sprite>& sprite);
};

}  // namespace game
