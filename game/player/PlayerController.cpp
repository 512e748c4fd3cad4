/*
 * Drives the player each frame and ends the level on victory or defeat. Update refreshes the
 * gauge, then answers the action key, then walks, while a routine begun in Start spawns
 * skillchecks on its own timing. The two sides meet in lastInteractTime: a use sets it, and the
 * routine holds a skillcheck back until the pause after that use is over. Victory and defeat both
 * freeze the player, stop the routine and reach the game manager through a delayed call.
 */
#include "game/player/PlayerController.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayInput.h"
#include "game/core/Timer.h"
#include "game/level/InteractObject.h"
#include "game/player/Stepper.h"
#include "game/ui/PauseMenu.h"

namespace game {

namespace {

// After using an Other object the player has to wait this long before acting again.
constexpr float kUsePause = 0.75f;
constexpr const char* kBodyItem = "Тело/Бутылка";
constexpr const char* kHandItem = "Рука/Бутылка (1)";

// Turns a null pointer into an error that names what is absent, so callers can work with a plain
// reference.
template <class T>
T& Require(T* component, std::string_view what) {
  if (!component) throw std::runtime_error(fmt::format("\"Player\" has no {}", what));
  return *component;
}

}  // namespace

void PlayerController::Register() {
  // The names given to Invoke further down, such as "Unfreeze" and "SendGameComplete", are spelled
  // as the Op names here; rename them together.
  engine::Registry::Get()
      .Register<PlayerController>("PlayerController")
      .Field("walkSpeed", &PlayerController::walkSpeed)
      .Field("focusedItem", &PlayerController::focusedItem)
      .TemplateField("skillcheck", &PlayerController::skillcheck)
      .Field("startSkillTime", &PlayerController::startSkillTime)
      .Field("endSkillTime", &PlayerController::endSkillTime)
      .Field("firstSkillTime", &PlayerController::firstSkillTime)
      .Field("curPoopValue", &PlayerController::curPoopValue)
      .Field("dir", &PlayerController::dir)
      .Field("animator", &PlayerController::animator)
      .Field("lastInteractTime", &PlayerController::lastInteractTime)
      .Field("blockLeftMovement", &PlayerController::blockLeftMovement)
      .Field("blockRightMovement", &PlayerController::blockRightMovement)
      .Field("freeze", &PlayerController::freeze)
      .Field("ui", &PlayerController::ui)
      .Field("startPoopValue", &PlayerController::startPoopValue)
      .Op("PreGameOver", &PlayerController::PreGameOver)
      .Op("GameOver", &PlayerController::GameOver)
      .Op("Freeze", &PlayerController::Freeze)
      .Op("Unfreeze", &PlayerController::Unfreeze)
      .Op("BlockMovement", &PlayerController::BlockMovement)
      .Op("ClearItem", &PlayerController::ClearItem)
      .Op("ItemActive", &PlayerController::ItemActive)
      .Op("DropItem", &PlayerController::DropItem)
      .Op("AnimatorSetSpeed", &PlayerController::AnimatorSetSpeed)
      .Op("AddListener", &PlayerController::AddListener)
      .Op("StopSkillchecks", &PlayerController::StopSkillchecks)
      .Op("StartSkillchecks", &PlayerController::StartSkillchecks)
      .Op("StepControl", &PlayerController::StepControl)
      .Op("Cycle", &PlayerController::Cycle)
      .Op("SendGameComplete", &PlayerController::SendGameComplete)
      .Op("SendGameManager", &PlayerController::SendGameManager)
      .Needs(&PlayerController::Needs);
}

// The items of the rig, and what the game manager looks up when the player ends the level.
void PlayerController::Needs(engine::SceneNeeds& needs) const {
  needs.Child(gameObject(), kBodyItem);
  needs.Child(gameObject(), kHandItem);
  GameManager::LevelNeeds(needs);
}

engine::Animator& PlayerController::Anim() const {
  return Require(animator.get(), "Animator");
}

engine::SpriteRenderer& PlayerController::HeldItem(const char* path) const {
  engine::GameObject* child = gameObject().FindChild(path);
  engine::SpriteRenderer* renderer =
      child ? child->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!renderer) throw std::runtime_error(fmt::format("\"Player\" has no sprite \"{}\"", path));
  return *renderer;
}

void PlayerController::Start() {
  // The routine reaches its first wait before it touches the animator, so it may start ahead of
  // the lookup below.
  StartRoutine(SpawnSkillchecks(firstSkillTime));
  // The difference tested by the action key is then 0.75 at clock 0, which is still refused, and
  // above it at any later time, so the player need not wait out a pause first.
  lastInteractTime = -kUsePause;
  engine::Animator* own = GetComponent<engine::Animator>();
  animator = own ? own->ref<engine::Animator>() : engine::Ref<engine::Animator>();
  // The starting value is the full mark of the gauge. RefreshGut divides by it, so the scene has
  // to set curPoopValue above zero.
  startPoopValue = curPoopValue;
  ClearItem();
}

void PlayerController::Update() {
  // The gauge comes first so that a victory found here has already frozen the player when Walk
  // runs in the same frame.
  RefreshGut();
  HandleActionKey();
  Walk();
}

void PlayerController::RefreshGut() {
  if (!ui || !ui->gut) throw std::runtime_error("the player has no gut gauge");
  // The share still left: 25 of a starting 100 fills a quarter of the gauge.
  ui->gut->fillAmount = curPoopValue / startPoopValue;
  // An empty gauge does not win while the animator's "poop" flag is on; victory is taken on the
  // first frame after the flag goes off.
  if (curPoopValue > 0.0f || Anim().GetBool("poop")) return;

  Anim().SetBool("victory", true);
  freeze = true;
  StopAllRoutines();
  Timer& countdown = Require(GetComponent<Timer>(), "Timer");
  countdown.freeze = true;
  // Time used, as the countdown sees it: a start of 120 with 45 left gives 75. Skillchecks change
  // timeLeft, so a great hit lowers this figure by 5 and a miss raises it by 10.
  GameManager::Get(world()).data.curTime = countdown.startTime - countdown.timeLeft;
  Invoke("SendGameComplete", 1.0f);
  // Just above zero, so the victory is taken only once.
  curPoopValue = 0.001f;
}

void PlayerController::HandleActionKey() {
  const float now = world().clock().time();
  // The comparison includes the limit: after a use at 10.0 a press at 10.75 is still ignored, and
  // a later one counts. PreGameOver sets lastInteractTime ahead of the clock, which makes the
  // difference negative and closes this gate as well.
  if (!GameplayInput(world()).ActionDown() || !focusedItem || now - lastInteractTime <= kUsePause) {
    return;
  }
  InteractObject* target = focusedItem->GetComponent<InteractObject>();
  if (!target) throw std::runtime_error("the focused item has no InteractObject");

  // Objects of another type, and blocked ones, get their Action at once with 0, without the
  // freeze, the animation or the pause before the next use. A blocked object is still called,
  // after the refusal sound.
  if (target->type != InteractObject::TypeOfInteract::Other || target->block) {
    if (target->block) AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::Refusal);
    target->Action(0.0f);
    return;
  }
  // The plain sound stands in for objects that bring none of their own.
  if (!target->interactSound) AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::PlainUse);
  lastInteractTime = now;
  Freeze(kUsePause);
  Anim().SetTrigger("action");
  // The player stands still for 0.75 seconds, and the object is handed half of that, 0.375.
  target->Action(kUsePause / 2.0f);
}

void PlayerController::Walk() {
  float h = 0.0f;
  if (freeze) {
    // A turn trigger set on an earlier frame and not yet used up would otherwise still be waiting
    // when the player is frozen.
    Anim().ResetTrigger("turnLeft");
    Anim().ResetTrigger("turnRight");
  } else {
    h = GameplayInput(world()).Horizontal();
    // A blocked side still turns the character towards it, but h drops to 0, so neither the
    // animation speed nor the position follows the key.
    if (h < 0.0f && blockLeftMovement) {
      Anim().SetTrigger("turnLeft");
      h = 0.0f;
    } else if (h > 0.0f && blockRightMovement) {
      Anim().SetTrigger("turnRight");
      h = 0.0f;
    } else {
      Anim().ResetTrigger("turnLeft");
      Anim().ResetTrigger("turnRight");
    }
    // While lookAt is set the "speed" parameter is left alone, although the position below still
    // changes. The frozen branch does not write it either, so a value from AnimatorSetSpeed stays
    // during a freeze.
    if (!Require(GetComponent<NPCController>(), "NPCController").lookAt) {
      Anim().SetFloat("speed", h);
    }
  }
  // Characters further back are smaller and walk more slowly.
  dir.x = h * world().clock().deltaTime() * walkSpeed * transform().lossyScale().y;
  // dir is this frame's displacement, not a unit direction: input 1, a frame of 0.02 seconds,
  // walkSpeed 5 and scale 0.8 give 0.08. When frozen its x is 0; its y and z are not set here and
  // are added as they stand.
  transform().SetPosition(transform().position() + dir);
}

// Each round waits, plays the warning, gives one more second, waits out the pause of a recent use
// and then copies the template. The loop has no exit of its own and runs until the component's
// routines are stopped.
engine::Routine PlayerController::SpawnSkillchecks(float firstWait) {
  while (true) {
    // Remembers whether this round was announced. A round that fell silent because of "poop"
    // spawns nothing even if the flag has gone off by the end, and an announced one is dropped if
    // the flag has come on.
    bool flag = true;
    const float wait =
        firstWait > 0.0f ? firstWait : world().random().Range(startSkillTime, endSkillTime);
    // The fixed wait holds for the first round; later rounds draw theirs between startSkillTime
    // and endSkillTime.
    firstWait = 0.0f;
    co_await engine::Seconds{wait};
    if (Anim().GetBool("poop")) {
      flag = false;
    } else {
      AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::SkillcheckWarning);
    }
    co_await engine::Seconds{1.0f};
    // A pause that is already over is still a wait: the copy comes in the next frame.
    const float remaining = lastInteractTime + kUsePause - world().clock().time();
    // With a use at 20.0 and the clock at 20.3, this waits 0.45 seconds, until the use pause ends
    // at 20.75.
    co_await engine::Seconds{std::max(remaining, 0.0f)};
    if (flag && !Anim().GetBool("poop")) {
      // The copy can be answered at once.
      lastInteractTime = 0.0f;
      if (!skillcheck) throw std::runtime_error("the player has no skillcheck template");
      engine::Transform& pose = skillcheck->transform();
      world().Instantiate(*skillcheck, pose.position(), pose.rotation());
    }
  }
}

void PlayerController::PreGameOver() {
  // Longer than the level goes on: no more uses and no more focus.
  lastInteractTime = world().clock().time() + 10.0f;
  AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::DefeatBegins);
  Anim().SetBool("gameOver", true);
  freeze = true;
  StopAllRoutines();
  // Leaves 1.5 seconds for the defeat animation before the game manager is told.
  Invoke("SendGameManager", 1.5f);
}

// Sets the animator flag and nothing else; the level itself ends through SendGameManager.
void PlayerController::GameOver() {
  Anim().SetBool("gameOver", true);
}

void PlayerController::Freeze(float time) {
  freeze = true;
  // With zero or a negative time the player stays frozen until something calls Unfreeze. The flag
  // is not a count: the first Unfreeze to arrive ends the freeze, whoever asked for it.
  if (time > 0.0f) Invoke("Unfreeze", time);
}

void PlayerController::Unfreeze() {
  freeze = false;
}

void PlayerController::BlockMovement(bool b) {
  blockLeftMovement = b;
  blockRightMovement = b;
}

// Takes the pictures away, whereas ItemActive hides or shows the renderers and keeps their
// sprites.
void PlayerController::ClearItem() {
  HeldItem(kBodyItem).sprite = {};
  HeldItem(kHandItem).sprite = {};
}

void PlayerController::ItemActive(bool b) {
  HeldItem(kBodyItem).SetEnabled(b);
  HeldItem(kHandItem).SetEnabled(b);
}

void PlayerController::DropItem(engine::GameObject* itemOnFloor) {
  if (!itemOnFloor) throw std::runtime_error("no item to drop");
  auto* floorSprite = itemOnFloor->GetComponent<engine::SpriteRenderer>();
  if (!floorSprite) {
    throw std::runtime_error(fmt::format("\"{}\" has no sprite", itemOnFloor->name()));
  }
  // The sprite tells whether this floor object is the one being carried, so a call for any other
  // object does nothing. The held picture stays; taking it away is left to ClearItem.
  if (!(floorSprite->sprite == HeldItem(kBodyItem).sprite)) return;
  itemOnFloor->SetActive(true);
  auto* collider = itemOnFloor->GetComponent<engine::BoxCollider>();
  if (!collider) {
    throw std::runtime_error(fmt::format("\"{}\" has no BoxCollider", itemOnFloor->name()));
  }
  collider->SetEnabled(true);
}

void PlayerController::AnimatorSetSpeed(float f) {
  Anim().SetFloat("speed", f);
}

void PlayerController::AddListener(std::string name) {
  // Every listener found is switched off first, so that the named one is the one left on. The
  // spatial sounds are then pointed at the same object, to be judged from where the player hears.
  for (auto* listener : world().FindObjectsOfType<engine::AudioListener>()) {
    listener->SetEnabled(false);
  }
  engine::GameObject* target = world().Find(name);
  if (!target) throw std::runtime_error(fmt::format("the scene has no object \"{}\"", name));
  auto* listener = target->GetComponent<engine::AudioListener>();
  if (!listener) throw std::runtime_error(fmt::format("\"{}\" has no AudioListener", name));
  listener->SetEnabled(true);
  for (auto* spatial : world().FindObjectsOfType<ControlSpatial>()) spatial->SetTarget(target);
}

void PlayerController::StopSkillchecks() {
  StopAllRoutines();
}

// Adds a spawner without ending one that already runs, so StopSkillchecks has to come first when
// one is active. The new one begins with firstSkillTime again.
void PlayerController::StartSkillchecks() {
  StartRoutine(SpawnSkillchecks(firstSkillTime));
}

// Walking by another input than the axis brings the next footstep nearer.
void PlayerController::StepControl(float input) {
  auto* stepper = GetComponent<Stepper>();
  // The size of the input does not matter, just that it is not zero. A player without a Stepper is
  // accepted here.
  if (input != 0.0f && stepper) stepper->timeToStep -= world().clock().deltaTime();
}

void PlayerController::Cycle(float time) {
  world().log().Write(fmt::format("{}", world().clock().time()));
  // Books the next call with the same period, so one call keeps repeating every time seconds;
  // nothing here ends the chain. The period is passed twice, as the delay and as the argument of
  // the next call.
  GameManager::Get(world()).Invoke(GameManager::FloatFunc{ref(), [this](float v) { Cycle(v); }},
                                   time, time);
}

void PlayerController::SendGameComplete() {
  GameManager::Get(world()).Complete();
}

void PlayerController::SendGameManager() {
  GameManager::Get(world()).GameOver();
}

}  // namespace game
