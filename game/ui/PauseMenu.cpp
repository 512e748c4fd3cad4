/*
 * Runs the gauges, the pause panel and the results of a level according to `state`, which this
 * code reads but does not change. In Default, Escape pauses, resumes or steps back from the
 * settings page; in Complete, a countdown reveals the results and then a key press loads the menu;
 * in GameOver, Update does nothing. Pause and Resume are a pair that handles the clock, the panel
 * and the sound together. Start finds the panels and gauges by name, and the other methods work
 * through those references, raising an error when one they need is empty.
 */
#include "game/ui/PauseMenu.h"

#include <algorithm>
#include <cstdint>
#include <glm/vec3.hpp>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/AdBridge.h"
#include "game/audio/AudioSystem.h"
#include "game/core/ClockStop.h"
#include "game/core/GameManager.h"
#include "game/ui/Button.h"
#include "game/ui/MoveTo.h"

namespace game {

namespace {

const glm::vec4 kPausedTint{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 kRunningTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr std::int32_t kSilverScore = 40000;
constexpr std::int32_t kGoldScore = 80000;
// The panels and gauges below the menu's object, and the buttons on them.
constexpr const char* kStats = "Stats";
constexpr const char* kPanel = "Panel";
constexpr const char* kSettings = "======SETTINGS======";
constexpr const char* kGut = "Gut";
constexpr const char* kGutFill = "Gut_full";
constexpr const char* kClock = "Clock";
constexpr const char* kClockFill = "Clock_full";
constexpr const char* kMenuButton = "MenuB";
constexpr const char* kBackButton = "BackB";

// Raises an error with the parent's path instead of returning null, so Start can chain lookups
// without a test at each step.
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

// Looks the button up at the moment of use, so a missing button shows up as an error when a key
// needs it and not in Start.
Button& ButtonAt(const engine::Ref<engine::GameObject>& parent, const std::string& name) {
  if (!parent) throw std::runtime_error("the pause menu has lost the holder of '" + name + "'");
  engine::GameObject& object = ChildOf(*parent, name);
  auto* button = object.GetComponent<Button>();
  if (!button) throw std::runtime_error("'" + object.Path() + "' has no Button");
  return *button;
}

// The score of the level just completed, read by its name in the save record.
std::int32_t CurrentScore(engine::World& world) {
  const ReflectableClass::ReadResult read = GameManager::Get(world).data.Read("curScore");
  if (!read.value) throw std::runtime_error("the medal needs the score: " + read.error);
  // The stored type must be exactly a 32-bit integer; a float is refused here, not rounded.
  const auto* score = std::get_if<std::int32_t>(&*read.value);
  if (!score) throw std::runtime_error("the saved \"curScore\" is not a whole number");
  return *score;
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
      .TemplateField("fadeTemplate", &PauseMenu::fadeTemplate)
      .Field("bronze", &PauseMenu::bronze)
      .Field("silver", &PauseMenu::silver)
      .Field("gold", &PauseMenu::gold)
      .Field("statFlag", &PauseMenu::statFlag)
      .Op("SetClock", &PauseMenu::SetClock)
      .Op("SetGut", &PauseMenu::SetGut)
      .Op("Pause", &PauseMenu::Pause)
      .Op("Resume", &PauseMenu::Resume)
      .Op("Fade", &PauseMenu::Fade)
      .Needs(&PauseMenu::Needs);
}

void PauseMenu::Start() {
  // The flag is a registered field and may be loaded as true, which would keep the medal from
  // being chosen.
  statFlag = false;
  engine::GameObject& self = gameObject();
  stats = ChildOf(self, kStats).ref();
  panel = ChildOf(self, kPanel).ref();
  // The settings page is a child of the panel, so the panel has to be found first.
  settings = ChildOf(*panel, kSettings).ref();
  gut = ImageOf(ChildOf(ChildOf(self, kGut), kGutFill)).ref<engine::Image>();
  clock = ImageOf(ChildOf(ChildOf(self, kClock), kClockFill)).ref<engine::Image>();
}

// Names the children that Start looks up, and also the two buttons that are not looked up until a
// key press needs them. A nested child is asked for only once its parent is found.
void PauseMenu::Needs(engine::SceneNeeds& needs) const {
  const engine::GameObject& self = gameObject();
  needs.Child(self, kStats);
  needs.Child(self, kCoefficient);
  if (const engine::GameObject* found = needs.Child(self, kPanel)) {
    needs.Child(*found, kMenuButton);
    if (const engine::GameObject* page = needs.Child(*found, kSettings)) {
      needs.Child(*page, kBackButton);
    }
  }
  if (const engine::GameObject* gauge = needs.Child(self, kGut)) needs.Child(*gauge, kGutFill);
  if (const engine::GameObject* gauge = needs.Child(self, kClock)) needs.Child(*gauge, kClockFill);
}

// A filled image cannot show less than nothing or more than full.
void PauseMenu::SetClock(float value) {
  // A value of 1.2 shows a full gauge and -0.1 an empty one.
  Gauge(clock, "clock").fillAmount = std::clamp(value, 0.0f, 1.0f);
}

void PauseMenu::SetGut(float value) {
  Gauge(gut, "gut").fillAmount = std::clamp(value, 0.0f, 1.0f);
}

// The whole gauge takes the tint: its frame, its fill and the icon beside it, so that nothing of
// a hidden gauge is left over the results.
void PauseMenu::SetClockColor(const glm::vec4& color) {
  for (engine::Image* gauge : {&Gauge(gut, "gut"), &Gauge(clock, "clock")}) {
    engine::Image& frame = FrameOf(*gauge);
    frame.color = color;
    gauge->color = color;
    // The fill is itself a child of the frame, so this loop reaches it again along with the icon;
    // writing the same colour twice changes nothing.
    for (const auto& child : frame.gameObject().children()) {
      if (auto* image = child->GetComponent<engine::Image>()) image->color = color;
    }
  }
}

void PauseMenu::Pause() {
  // The stop is made in this menu's name, and Resume releases it with the same object.
  ClockStop::Of(world()).Stop(*this);
  SetPanelShown(true);
  SetClockColor(kPausedTint);
  world().Service<engine::Audio>().SetListenerPause(true);
}

void PauseMenu::Resume() {
  ClockStop::Of(world()).Release(*this);
  SetPanelShown(false);
  // After a level end the gauges keep the tint it gave them.
  if (state == FlowState::Default) SetClockColor(kRunningTint);
  world().Service<engine::Audio>().SetListenerPause(false);
}

// Keeps `isPaused` in step with the panel, since OnEscape and OnApplicationFocus decide by the
// flag and do not look at the panel.
void PauseMenu::SetPanelShown(bool shown) {
  if (!panel) throw std::runtime_error("the pause menu has no panel");
  panel->SetActive(shown);
  isPaused = shown;
}

void PauseMenu::Update() {
  switch (state) {
    case FlowState::Complete:
      UpdateResults();
      break;
    case FlowState::Default:
      if (EscapePressed()) OnEscape();
      break;
    case FlowState::GameOver:
      break;
  }
}

// A player who switches away mid-level comes back to the pause panel, not to a lost run.
void PauseMenu::OnApplicationFocus(bool focused) {
  // Gaining focus does nothing, so the level stays paused until the player resumes it. The
  // `isPaused` test keeps a second loss of focus from pausing again.
  if (!focused && state == FlowState::Default && !isPaused) Pause();
}

// The results wait for `latency` seconds of game time, then stay up until a key goes back to
// the menu.
void PauseMenu::UpdateResults() {
  latency -= world().clock().deltaTime();
  // With a latency of 2 and frames of 0.5 seconds, the fourth frame brings it to exactly 0 and
  // already shows the results.
  if (latency > 0.0f) return;
  world().Service<engine::AdBridge>().RequestDeathAd();
  if (!stats) throw std::runtime_error("the pause menu has no results panel");
  stats->SetActive(true);
  // Reached on each frame once the wait is over; `statFlag` makes the later calls return at once.
  SetStatImage();
  if (world().Service<engine::Input>().anyKeyDown())
    ButtonAt(panel, kMenuButton).LoadScene("MainMenu");
}

// The back button of a phone does what Escape does on a desktop.
bool PauseMenu::EscapePressed() {
  const auto& input = world().Service<engine::Input>();
  return input.GetKeyDown(engine::Key::Escape) || input.GetKeyDown(engine::Key::Back);
}

void PauseMenu::OnEscape() {
  if (!settings) throw std::runtime_error("the pause menu has no settings page");
  // The page may be active itself while the panel above it is hidden. Testing the whole hierarchy
  // makes Escape pause in that case instead of pressing a back button nobody can see.
  if (settings->activeInHierarchy()) {
    world().Service<engine::AdBridge>().RequestPauseAd();
    // Goes through the button's own click event, so Escape does whatever a press on the button
    // does.
    ButtonAt(settings, kBackButton).onClick.Invoke();
  } else if (isPaused) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::SetStatImage() {
  if (statFlag) return;
  // Set before the score is read, so the choice is attempted once even if the read raises an
  // error.
  statFlag = true;
  const std::int32_t score = CurrentScore(world());
  if (!stats) throw std::runtime_error("the pause menu has no results panel");
  // Both marks count as reached: 39999 gives bronze, 40000 silver and 80000 gold.
  ImageOf(*stats).sprite = score >= kGoldScore ? gold : score >= kSilverScore ? silver : bronze;
}

void PauseMenu::Fade(float time) {
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::Transition);
  if (!fadeTemplate) throw std::runtime_error("the pause menu has no fade template");
  MoveTo& move = MoveTo::SlideIn(*fadeTemplate, gameObject());
  // The routine holds a Ref and not the plain reference, because the screen can be destroyed while
  // the routine waits.
  StartRoutine(FadeHelper(move.ref<MoveTo>(), time));
}

// Clearing the flag lets the screen slide on out of the view.
engine::Routine PauseMenu::FadeHelper(engine::Ref<MoveTo> screen, float time) {
  co_await engine::Seconds{time};
  // The screen removes itself 2 seconds after it starts, so after a longer wait there may be
  // nothing left to let go.
  if (screen) screen->isLoadingScreen = false;
}

}  // namespace game
