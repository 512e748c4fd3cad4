/*
 * Handles the pointer on an interface button and offers the operations that menus run. Entering,
 * pressing, releasing and leaving swap the sprite of the image found in Awake, and a press also
 * schedules Action, which runs the button's event lists. The remaining operations mostly pass the
 * request on to the game manager, the application or the ad service.
 */
#include "game/ui/Button.h"

#include <array>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "engine/services/Application.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameManager.h"
#include "game/ui/MoveTo.h"

namespace game {

namespace {

// The settings that AddValue steps, by category.
constexpr std::array<std::int32_t GameManager::Data::*, 4> kSettings = {
    &GameManager::Data::volSFX, &GameManager::Data::volMusic, &GameManager::Data::volVoice,
    &GameManager::Data::fontSize};

// The loading screen goes under the canvas that holds the button.
engine::GameObject& CanvasAbove(engine::GameObject& start) {
  // The search starts at the button's own object and goes up, so the nearest "Canvas" wins when
  // several are nested.
  for (engine::GameObject* o = &start; o; o = o->parent()) {
    if (o->name() == "Canvas") return *o;
  }
  throw std::runtime_error("no object named 'Canvas' above the button '" + start.Path() + "'");
}

}  // namespace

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
      .TemplateField("loadingScreen", &Button::loadingScreen)
      .Op("LoadScene", &Button::LoadScene)
      .Op("ChangeLang", &Button::ChangeLang)
      .Op("NextLang", &Button::NextLang)
      .Op("PrevLang", &Button::PrevLang)
      .Op("AddValue", &Button::AddValue)
      .Op("OpenURL", &Button::OpenURL)
      .Op("Exit", &Button::Exit)
      .Op("ResetFirstLaunch", &Button::ResetFirstLaunch)
      .Op("ShowPauseAd", &Button::ShowPauseAd)
      .Op("Action", &Button::Action);
}

// Replaces any image set in the scene with the one on this object. Without one sp stays empty, and
// the first sprite change throws.
void Button::Awake() {
  engine::Image* image = GetComponent<engine::Image>();
  sp = image ? image->ref<engine::Image>() : engine::Ref<engine::Image>();
}

// Without this, a button hidden while hovered or pressed would still show that sprite when it
// comes back.
void Button::OnDisable() {
  SetSprite(def);
}

void Button::OnPointerEnter() {
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::ButtonEnter);
  SetSprite(onEnter);
}

void Button::OnPointerExit() {
  SetSprite(def);
}

// The action is scheduled by the press, not the release, so sliding off the button does not cancel
// it here. The scheduled name must match the "Action" operation in Register.
void Button::OnPointerDown() {
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::ButtonDown);
  SetSprite(onDown);
  // Real time, so that buttons also work on panels shown while the game clock stands.
  InvokeUnscaled("Action", latency);
}

void Button::OnPointerUp() {
  SetSprite(onEnter);
}

void Button::Action() {
  onClick.Invoke();
  // The flag is read after onClick has run, so a list there that calls ResetFirstLaunch keeps
  // onFirstLaunch from running.
  if (GameManager::Get(world()).firstLaunch) onFirstLaunch.Invoke();
}

void Button::SetSprite(const engine::Asset<engine::Sprite>& sprite) {
  if (!sp) throw std::runtime_error("the button '" + gameObject().Path() + "' has no image");
  sp->sprite = sprite;
}

void Button::LoadScene(std::string scName) {
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::Transition);
  // The loading screen and the canvas are both checked before the scene load is requested, so a
  // badly set up button throws without starting one.
  if (!loadingScreen) throw std::runtime_error("the button has no loading screen to show");
  engine::GameObject& canvas = CanvasAbove(gameObject());
  MoveTo::SlideIn(*loadingScreen, canvas);
  world().log().Write("Tryyyyy");
  GameManager::Get(world()).LoadSceneLatency(std::move(scName));
}

// The arithmetic of the language cycling is the game manager's.
void Button::ChangeLang() {
  GameManager::Get(world()).ChangeLang();
}

void Button::NextLang() {
  GameManager::Get(world()).NextLang();
}

void Button::PrevLang() {
  GameManager::Get(world()).PrevLang();
}

void Button::AddValue(int category) {
  // Categories 0 to 3 follow the order of kSettings; others are ignored. The step is this button's
  // value field, so category 3 with value -1 lowers fontSize by 1.
  if (category < 0 || category >= static_cast<int>(kSettings.size())) return;
  GameManager& manager = GameManager::Get(world());
  manager.data.*kSettings[static_cast<std::size_t>(category)] += value;
  manager.CheckData();
}

void Button::OpenURL(std::string link) {
  world().Service<engine::Application>().OpenURL(link);
}

void Button::Exit() {
  world().Service<engine::Application>().Quit();
}

// The flag belongs to the game manager, so clearing it stops onFirstLaunch for every button that
// uses that manager.
void Button::ResetFirstLaunch() {
  GameManager::Get(world()).firstLaunch = false;
}

void Button::ShowPauseAd() {
  world().Service<engine::AdBridge>().RequestPauseAd();
}

}  // namespace game
