/*
 * Runs a keypad safe whose trigger zone, display and timers drive one another. Entering the zone
 * shows the close-up and sets isInside, which lets Update read typed characters, append digits to
 * str and call Check. Check can end in Open, which switches the zone off, or in Refuse, which
 * stops the blinking cursor and schedules Reset; Reset clears str and renews the zone so that
 * input can begin again. Start must run first, because it fills the display and audio references
 * that later steps throw without.
 */
#include "game/level/Safe.h"

#include <fmt/format.h>

#include <glm/vec4.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/core/GameplayInput.h"

namespace game {

namespace {

// The code is part of the safe itself, not of the scene.
constexpr const char* kRightAnswer = "405";
// Must equal the length of kRightAnswer: with a longer answer, Check would refuse the third digit
// before the code could be completed.
constexpr std::size_t kCodeLength = 3;
constexpr int kNoDigit = 10;
// How long a wrong code stays on the display.
constexpr float kRefusedTime = 0.75f;
constexpr float kFlatZone = 10.0f;
constexpr const char* kPlayer = "Player";
constexpr const char* kCanvas = "Canvas";
constexpr const char* kDisplay = "Canvas/Text";
constexpr const char* kNoDisplay = "the safe has no display: a child \"Canvas/Text\" with a Text";
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void Safe::Register() {
  engine::Registry::Get()
      .Register<Safe>("Safe")
      .Field("outline", &Safe::outline)
      .Field("blinkTime", &Safe::blinkTime)
      .Field("success", &Safe::success)
      .Field("buttons", &Safe::buttons)
      .Field("successSound", &Safe::successSound)
      .Field("text", &Safe::text)
      .Field("str", &Safe::str)
      .Field("isInside", &Safe::isInside)
      .PrivateOp("Check", &Safe::Check)
      .PrivateOp("Reset", &Safe::Reset)
      .NamedRoutine("CursorBlink", [](Safe& safe) { return safe.CursorBlink(); })
      .Check(&Safe::CheckSettings);
}

// A blink of no length would never wait, and a digit with no click to play could not be typed.
void Safe::CheckSettings() const {
  // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
  if (!(blinkTime > 0.0f)) {
    throw engine::FieldError(
        fmt::format("\"blinkTime\" is {}; the cursor needs a blink longer than 0 s", blinkTime));
  }
  if (buttons.empty()) throw engine::FieldError("\"buttons\" holds no click sound");
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    if (!buttons[k]) throw engine::FieldError(fmt::format("\"buttons\" {} has no clip", k));
  }
  if (!FindDisplay()) throw engine::FieldError(kNoDisplay);
}

void Safe::Start() {
  engine::Text* label = FindDisplay();
  if (!label) throw std::runtime_error(kNoDisplay);
  text = label->ref<engine::Text>();
  ShowCloseUp(false);
  StartRoutine(CursorBlink());
  auto* source = gameObject().AddComponent<engine::AudioSource>();
  source->outputAudioMixerGroup = "SFX";
  source_ = source->ref<engine::AudioSource>();
  gameObject().AddComponent<ControlSpatial>()->minDistanse = kFlatZone;
}

void Safe::Update() {
  if (!isInside) return;
  const int digit = ReadNumeric(GameplayInput(world()).Typed());
  if (digit == kNoDigit) return;
  const auto k =
      static_cast<std::size_t>(world().random().Range(0, static_cast<int>(buttons.size())));
  if (k >= buttons.size()) throw std::runtime_error("the safe has no click sound");
  PlayOneShot(buttons[k]);
  str += static_cast<char>('0' + digit);
  Check(kRightAnswer);
}

void Safe::OnTriggerEnter(engine::BoxCollider& other) {
  if (other.gameObject().name() != kPlayer) return;
  // A pending call means a refused code is still on display. Reset runs now and its timer is
  // dropped, otherwise it would later wipe digits typed after coming back.
  if (IsInvoking()) {
    CancelInvoke();
    Reset();
  }
  ShowCloseUp(true);
  isInside = true;
}

// What was typed stays for when the player comes back.
void Safe::OnTriggerExit(engine::BoxCollider& other) {
  if (other.gameObject().name() != kPlayer) return;
  ShowCloseUp(false);
  isInside = false;
}

// Runs after each digit and acts only on a match or a full code: "4" and "40" do nothing, "405"
// opens, "406" is refused.
void Safe::Check(std::string rightAnswer) {
  if (str == rightAnswer) {
    Open();
  } else if (str.size() == kCodeLength) {
    Refuse();
  }
}

// A single character "0" to "9" is that digit; nothing, anything else, or several keys in one
// frame are no digit.
int Safe::ReadNumeric(const std::string& typed) {
  if (typed.size() != 1 || typed[0] < '0' || typed[0] > '9') return kNoDigit;
  return typed[0] - '0';
}

// Off and on again, so a player still at the safe is seen entering anew.
void Safe::Reset() {
  engine::BoxCollider& zone = Zone();
  zone.SetEnabled(false);
  zone.SetEnabled(true);
  StartRoutine(CursorBlink());
  TintOutline(kWhite);
  // Without this the next digit would make str four long, and Check would neither open nor refuse.
  str.clear();
}

engine::Routine Safe::CursorBlink() {
  while (true) {
    // The display is rewritten each frame, so a new digit shows at once and not only at the next
    // phase. With blinkTime 0.5 and frames of 0.25 s, the cursor is on for two frames and off for
    // two.
    for (float left = blinkTime; left > 0.0f; left -= world().clock().deltaTime()) {
      SetDisplay(str + "|");
      co_await engine::NextFrame{};
    }
    for (float left = blinkTime; left > 0.0f; left -= world().clock().deltaTime()) {
      SetDisplay(str);
      co_await engine::NextFrame{};
    }
  }
}

// Retired for good: with its zone off the safe never reacts again.
void Safe::Open() {
  if (successSound) PlayOneShot(successSound);
  success.Invoke();
  Zone().SetEnabled(false);
  ShowCloseUp(false);
  isInside = false;
}

void Safe::Refuse() {
  // Stopped first, or the blink would go on adding a cursor to the refused code.
  StopAllRoutines();
  SetDisplay(str);
  // Shuts off typing while the code is shown. A player who stays gets it back through Reset, whose
  // zone restart reports a new entry.
  isInside = false;
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::Refusal);
  TintOutline(kRed);
  Invoke("Reset", kRefusedTime);
}

// Sprite, canvas and outline are each optional; a missing one is passed over.
void Safe::ShowCloseUp(bool shown) {
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(shown);
  if (engine::GameObject* canvas = gameObject().FindChild(kCanvas)) canvas->SetActive(shown);
  if (auto* glow = outline ? outline->GetComponent<engine::SpriteRenderer>() : nullptr) {
    glow->SetEnabled(shown);
  }
}

void Safe::TintOutline(const glm::vec4& color) {
  if (auto* glow = outline ? outline->GetComponent<engine::SpriteRenderer>() : nullptr) {
    glow->color = color;
  }
}

void Safe::SetDisplay(const std::string& shown) {
  if (!text) throw std::runtime_error("the safe's display is gone");
  text->text = shown;
}

void Safe::PlayOneShot(const engine::Asset<engine::AudioClip>& clip) {
  if (!source_) throw std::runtime_error("the safe has lost its audio source");
  source_->PlayOneShot(clip.ptr);
}

engine::Text* Safe::FindDisplay() const {
  engine::GameObject* display = gameObject().FindChild(kDisplay);
  return display ? display->GetComponent<engine::Text>() : nullptr;
}

engine::BoxCollider& Safe::Zone() const {
  auto* zone = GetComponent<engine::BoxCollider>();
  if (!zone) throw std::runtime_error("'" + gameObject().Path() + "' has no BoxCollider zone");
  return *zone;
}

}  // namespace game
