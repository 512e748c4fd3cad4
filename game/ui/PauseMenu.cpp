#include "game/ui/PauseMenu.h"

#include "game/ui/MoveTo.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

namespace {

const glm::vec4 kPausedTint{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 kRunningTint{1.0f, 1.0f, 1.0f, 1.0f};

engine::GameObject& ChildOf(const engine::GameObject& parent, const std::string& name) {
  engine::GameObject* child = parent.FindChild(name);
  if (!child) throw std::runtime_error("'" + parent.Path() + "' has no child '" + name + "'");
  return *child;
}

engine::Image& ImageOf(const engine::GameObject& object) {
  auto* image = object.GetComponent<engine::Image>();
  if (!image) throw std::runtime_error("'" + object.Path() + "' has no Image");
  return *image;
}

engine::Image& Gauge(const engine::Ref<engine::Image>& gauge, const char* what) {
  if (!gauge) throw std::runtime_error(std::string("the HUD has no ") + what + " gauge");
  return *gauge;
}

// A gauge's frame is the image of the gauge's parent.
engine::Image& FrameOf(const engine::Image& gauge) {
  engine::GameObject* parent = gauge.gameObject().parent();
  if (!parent) throw std::runtime_error("'" + gauge.gameObject().Path() + "' has no frame");
  return ImageOf(*parent);
}

}  // namespace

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
      .Op("Resume", &PauseMenu::Resume)
      .Op("Fade", &PauseMenu::Fade);
}

void PauseMenu::Start() {
  statFlag = false;
  engine::GameObject& self = gameObject();
  stats = ChildOf(self, "Stats").ref();
  panel = ChildOf(self, "Panel").ref();
  settings = ChildOf(*panel, "======SETTINGS======").ref();
  gut = ImageOf(ChildOf(ChildOf(self, "Gut"), "Gut_full")).ref<engine::Image>();
  clock = ImageOf(ChildOf(ChildOf(self, "Clock"), "Clock_full")).ref<engine::Image>();
}

// A filled image cannot show less than nothing or more than full.
void PauseMenu::SetClock(float value) {
  Gauge(clock, "clock").fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void PauseMenu::SetGut(float value) {
  Gauge(gut, "gut").fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void PauseMenu::SetClockColor(const glm::vec4& color) {
  engine::Image& gutGauge = Gauge(gut, "gut");
  engine::Image& clockGauge = Gauge(clock, "clock");
  gutGauge.color = color;
  clockGauge.color = color;
  FrameOf(gutGauge).color = color;
  FrameOf(clockGauge).color = color;
}

void PauseMenu::Pause() {
  world().clock().timeScale = 0.0f;
  SetPanelShown(true);
  SetClockColor(kPausedTint);
  world().Service<engine::Audio>().SetListenerPause(true);
}

void PauseMenu::Resume() {
  world().clock().timeScale = 1.0f;
  SetPanelShown(false);
  // After a level end the gauges keep the tint it gave them.
  if (state == FlowState::Default) SetClockColor(kRunningTint);
  world().Service<engine::Audio>().SetListenerPause(false);
}

void PauseMenu::SetPanelShown(bool shown) {
  if (!panel) throw std::runtime_error("the pause menu has no panel");
  panel->SetActive(shown);
  isPaused = shown;
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void PauseMenu::Update() {}
void PauseMenu::Fade(float) {}
void PauseMenu::SetStatImage() {}
engine::Routine PauseMenu::FadeHelper(engine::Ref<MoveTo>, float) { co_return; }

}  // namespace game
