#include "game/ui/FirstTimeHints.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace game {

namespace {

constexpr const char* kControls = "Controls";
constexpr const char* kSkillcheck = "Skillcheck";
constexpr const char* kToiletBar = "ToiletBar";
// A running toilet bar, as the level end finds it too.
constexpr const char* kToiletBarCopy = "Прогресс_туалета(Clone)";
// The children of a hint, one per device, in the order of engine::InputDevice.
constexpr std::array<const char*, 3> kDevices = {"Keyboard", "Gamepad", "Touch"};

// Skillchecks and toilet bars are copied to the top of the scene: looking there alone keeps the
// frame cheap in a level of many objects.
bool ShownAtTop(const engine::World& world, std::string_view name) {
  for (const auto& root : world.roots()) {
    if (root->activeSelf() && root->name() == name) return true;
  }
  return false;
}

}  // namespace

void FirstTimeHints::Register() {
  engine::Registry::Get()
      .Register<FirstTimeHints>("FirstTimeHints")
      .Field("showHints", &FirstTimeHints::showHints)
      .Field("controlsTime", &FirstTimeHints::controlsTime)
      .Field("hintTime", &FirstTimeHints::hintTime)
      .Field("skillcheckCopy", &FirstTimeHints::skillcheckCopy)
      .Field("skillcheckExplained", &FirstTimeHints::skillcheckExplained)
      .Field("toiletBarExplained", &FirstTimeHints::toiletBarExplained)
      .Needs(&FirstTimeHints::Needs);
}

void FirstTimeHints::Needs(engine::SceneNeeds& needs) const {
  if (!showHints) return;
  for (const char* hint : {kControls, kSkillcheck, kToiletBar}) {
    if (const engine::GameObject* found = needs.Child(gameObject(), hint)) {
      for (const char* device : kDevices) needs.Child(*found, device);
    }
  }
}

void FirstTimeHints::Start() {
  if (showHints) Show(kControls, controlsTime);
}

void FirstTimeHints::Update() {
  if (!showHints) return;
  if (!skillcheckExplained && ShownAtTop(world(), skillcheckCopy)) {
    skillcheckExplained = true;
    Show(kSkillcheck, hintTime);
  }
  if (!toiletBarExplained && ShownAtTop(world(), kToiletBarCopy)) {
    toiletBarExplained = true;
    Show(kToiletBar, hintTime);
  }
  if (!shown_) return;
  timeLeft_ -= world().clock().deltaTime();
  if (timeLeft_ > 0.0f) {
    ShowDevice();
  } else {
    Hide();
  }
}

// A later hint takes the place of one still on screen.
void FirstTimeHints::Show(const char* hint, float seconds) {
  Hide();
  engine::GameObject* found = gameObject().FindChild(hint);
  if (!found) throw std::runtime_error("the hints have no '" + std::string(hint) + "'");
  for (const char* device : kDevices) {
    engine::GameObject* text = found->FindChild(device);
    if (!text) throw std::runtime_error("the hint '" + found->Path() + "' has no " + device);
    text->SetActive(false);
  }
  found->SetActive(true);
  shown_ = found->ref();
  timeLeft_ = seconds;
  ShowDevice();
}

// A player who picks up another device sees its controls.
void FirstTimeHints::ShowDevice() {
  const auto device = static_cast<std::size_t>(world().Service<engine::Input>().lastDevice());
  for (std::size_t i = 0; i < kDevices.size(); ++i) {
    engine::GameObject* text = shown_->FindChild(kDevices[i]);
    if (text && text->activeSelf() != (i == device)) text->SetActive(i == device);
  }
}

void FirstTimeHints::Hide() {
  if (shown_) shown_->SetActive(false);
  shown_ = {};
}

}  // namespace game
