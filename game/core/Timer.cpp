/*
 * Runs a countdown that Start arms and Update lowers each frame until End invokes Actions and
 * disables the component. On the level countdown, Update also triggers the offer, which stops the
 * game through ClockStop. That stop lasts until NoButten or AddTime releases it, so each way out
 * of the offer must do so. The flag i limits the offer to one per countdown.
 */
#include "game/core/Timer.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "game/core/ClockStop.h"
#include "game/ui/PauseMenu.h"

namespace game {

namespace {

constexpr float kOfferAt = 10.0f;       // seconds left when the extension is offered
constexpr float kExtraSeconds = 50.0f;  // what a watched video buys
constexpr float kAlarmBelow = 0.25f;    // fraction of the countdown that raises the alarm
constexpr const char* kPlayer = "Player";
constexpr const char* kOfferPanel = "Remake";

}  // namespace

void Timer::Register() {
  engine::Registry::Get()
      .Register<Timer>("Timer")
      .Field("obj", &Timer::obj)
      .Field("i", &Timer::i)
      .Field("timeLeft", &Timer::timeLeft)
      .Field("Actions", &Timer::Actions)
      .Field("startTime", &Timer::startTime)
      .Field("freeze", &Timer::freeze)
      .Field("unscaledTime", &Timer::unscaledTime)
      .Field("ui", &Timer::ui)
      .Op("YesButten", &Timer::YesButten)
      .Op("NoButten", &Timer::NoButten)
      .Op("AddTime", &Timer::AddTime)
      .Needs(&Timer::Needs);
}

void Timer::Start() {
  if (IsLevelCountdown()) {
    engine::GameObject* remake = world().Find(kOfferPanel);
    if (!remake) throw std::runtime_error("no active object 'Remake' for the time offer");
    obj = remake->ref();
    remake->SetActive(false);
  }
  // The time set for the countdown becomes both the ceiling for bonus seconds and the whole that
  // Display divides by, replacing any value startTime held.
  startTime = timeLeft;
  if (IsLevelCountdown()) {
    // Other timers keep the ui they were given. Without a menu the reference is empty and Update
    // skips Display, alarm included.
    PauseMenu* menu = world().FindObjectOfType<PauseMenu>();
    ui = menu ? menu->ref<PauseMenu>() : engine::Ref<PauseMenu>();
  }
}

void Timer::Update() {
  if (timeLeft <= kOfferAt && i && IsLevelCountdown()) Offer();
  // Bonus seconds never lift the countdown above what it started with.
  if (timeLeft > startTime) timeLeft = startTime;
  if (!freeze) {
    const engine::Clock& clock = world().clock();
    timeLeft -= unscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime();
  }
  if (ui) Display();
  if (timeLeft < 0.0f) End();
}

void Timer::YesButten() {
  // Only asks for the video: the panel stays up and the clock stopped until AddTime runs.
  world().Service<engine::AdBridge>().RequestRewardedVideo("Remake", "Player", "AddTime");
}

void Timer::NoButten() {
  SetOfferShown(false);
  ClockStop::Of(world()).Release(*this);
}

void Timer::AddTime() {
  timeLeft += kExtraSeconds;
  ClockStop::Of(world()).Release(*this);
  SetOfferShown(false);
}

bool Timer::IsLevelCountdown() const {
  return gameObject().name() == kPlayer;
}

void Timer::Needs(engine::SceneNeeds& needs) const {
  // Declares the panel under the same condition that makes Start throw without it.
  if (IsLevelCountdown()) needs.Object(kOfferPanel);
}

void Timer::Offer() {
  world().Service<engine::AdBridge>().RequestNativeAd();
  SetOfferShown(true);
  i = false;
  // The game waits for the player's answer.
  ClockStop::Of(world()).Stop(*this);
}

void Timer::SetOfferShown(bool shown) {
  if (!obj) throw std::runtime_error("the countdown has no offer panel");
  obj->SetActive(shown);
}

void Timer::Display() {
  const float fraction = timeLeft / startTime;
  ui->SetClock(fraction);
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) throw std::runtime_error("no Animator for the alarm");
  // Of 60 seconds, 15 left is exactly 0.25 and raises no alarm; 14 left does.
  animator->SetBool("alarm", fraction < kAlarmBelow);
}

void Timer::End() {
  // Zeroed and frozen before the actions run, so they meet a finished countdown.
  timeLeft = 0.0f;
  freeze = true;
  Actions.Invoke();
  SetEnabled(false);
}

}  // namespace game
