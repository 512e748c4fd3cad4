#include "game/ui/Button.h"

#include "engine/core/Registry.h"

namespace game {

void Button::Register() {
  engine::Registry::Get()
      .Register<Button>("Button")
      .Field("sp", &Button::sp)
      .Field("onClick", &Button::onClick)
      .Field("onFirstLaunch", &Button::onFirstLaunch)
      .Field("def", &Button::def)
      .Field("onEnter", &Button::onEnter)
      .Field("onDown", &Button::onDown)
      .Field("latency", &Button::latency)
      .Field("value", &Button::value)
      .Field("loadingScreen", &Button::loadingScreen)
      .Op("LoadScene", &Button::LoadScene)
      .Op("ChangeLang", &Button::ChangeLang)
      .Op("NextLang", &Button::NextLang)
      .Op("PrevLang", &Button::PrevLang)
      .Op("AddValue", &Button::AddValue)
      .Op("OpenURL", &Button::OpenURL)
      .Op("Exit", &Button::Exit)
      .Op("ResetFirstLaunch", &Button::ResetFirstLaunch)
      .Op("Action", &Button::Action);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Button::Awake() {}
void Button::OnDisable() {}
void Button::OnPointerEnter() {}
void Button::OnPointerExit() {}
void Button::OnPointerDown() {}
void Button::OnPointerUp() {}
void Button::LoadScene(std::string) {}
void Button::ChangeLang() {}
void Button::NextLang() {}
void Button::PrevLang() {}
void Button::AddValue(int) {}
void Button::OpenURL(std::string) {}
void Button::Exit() {}
void Button::ResetFirstLaunch() {}
void Button::Action() {}

}  // namespace game
