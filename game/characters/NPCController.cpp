#include "game/characters/NPCController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameManager.h"
#include "game/level/InteractObject.h"
#include "game/level/RoomManager.h"
#include "game/level/SimpleTrigger.h"
#include "game/player/PlayerController.h"
#include "game/player/Stepper.h"

namespace game {

namespace {

constexpr const char* kScaleControlSuffix = " -scale-control";
// "speed" of a character that walks right; standing characters keep only the sign.
constexpr float kWalking = 1.0f;
constexpr float kStanding = 0.01f;
// How far the rig's seated pose sits above its standing one.
constexpr float kSitShift = 0.52f;
// Idle animations come a whole number of seconds apart, from 3 to 14.
constexpr int kIdleWaitMin = 3;
constexpr int kIdleWaitEnd = 15;

// Equal within a relative tolerance, so that rounding in the scales does not count as a change.
bool ApproximatelyOne(float x) {
  return std::abs(x - 1.0f) <= 1e-6f * std::max(std::abs(x), 1.0f);
}

int Count(const auto& list) {
  return static_cast<int>(list.size());
}

// Sets a flag for the length of a scope and puts back what it was.
class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : flag_(flag), old_(std::exchange(flag, value)) {}
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

void NPCController::Register() {
  engine::Registry::Get()
      .Register<NPCController>("NPCController")
      .Field("walkSpeed", &NPCController::walkSpeed)
      .Field("isRepeat", &NPCController::isRepeat)
      .Field("isLeftOnStart", &NPCController::isLeftOnStart)
      .Field("randomDrink", &NPCController::randomDrink)
      .Field("randomLaugh", &NPCController::randomLaugh)
      .Field("randomPlay", &NPCController::randomPlay)
      .Field("followOnEnable", &NPCController::followOnEnable)
      .Field("points", &NPCController::points)
      .Field("Actions", &NPCController::Actions)
      .Field("lookAt", &NPCController::lookAt)
      .Field("offset", &NPCController::offset)
      .Field("playerController", &NPCController::playerController)
      .Field("scaleController", &NPCController::scaleController)
      .Field("freeze", &NPCController::freeze)
      .Field("exclusivePoints", &NPCController::exclusivePoints)
      .Op("FollowPath", &NPCController::FollowPath)
      .Op("FollowPoint", &NPCController::FollowPoint)
      .Op("StopFollowPath", &NPCController::StopFollowPath)
      .Op("ReversePath", &NPCController::ReversePath)
      .Op("LoadPath", &NPCController::LoadPath)
      .Op("AddExclusive", &NPCController::AddExclusive)
      .Op("Teleport", &NPCController::Teleport)
      .Op("SetTarget", &NPCController::SetTarget)
      .Op("SetWalkSpeed", &NPCController::SetWalkSpeed)
      .Op("SetScale", &NPCController::SetScale)
      .Op("DashZAxe", &NPCController::DashZAxe)
      .Op("Run", &NPCController::Run)
      .Op("Squat", &NPCController::Squat)
      .Op("Wash", &NPCController::Wash)
      .Op("Prey", &NPCController::Prey)
      .Op("IdleItem", &NPCController::IdleItem)
      .Op("AnimatorSpeed", &NPCController::AnimatorSpeed)
      .Op("Sit", &NPCController::Sit)
      .Op("Ladder", &NPCController::Ladder)
      .Op("SwitchRun", &NPCController::SwitchRun)
      .Op("RandomDrink", &NPCController::RandomDrink)
      .Op("SetItemSprite", &NPCController::SetItemSprite)
      .Op("ItemActive", &NPCController::ItemActive)
      .Op("SetSilenceHead", &NPCController::SetSilenceHead)
      .Op("SetTalkHead", &NPCController::SetTalkHead)
      .Op("SetHorrorHead", &NPCController::SetHorrorHead)
      .Op("Freeze", &NPCController::Freeze)
      .Op("Unfreeze", &NPCController::Unfreeze)
      .Op("GameOver", &NPCController::GameOver)
      .Op("SetParent", &NPCController::SetParent)
      .Op("CleanerSmartDisable", &NPCController::CleanerSmartDisable)
      .Op("CleanerSmartEnable", &NPCController::CleanerSmartEnable)
      .Op("SwitchInteractObjectComponent", &NPCController::SwitchInteractObjectComponent)
      .Op("DestroyObject", &NPCController::DestroyObject)
      .NamedRoutine(
          "RandomDrink",
          [](NPCController& c) { return c.RandomIdle(&NPCController::randomDrink, "drink"); })
      .NamedRoutine(
          "RandomLaugh",
          [](NPCController& c) { return c.RandomIdle(&NPCController::randomLaugh, "laugh"); })
      .NamedRoutine("RandomPlay", [](NPCController& c) {
        return c.RandomIdle(&NPCController::randomPlay, "play");
      });
}

engine::Animator& NPCController::Anim() const {
  engine::Animator* animator = GetComponent<engine::Animator>();
  if (!animator) {
    throw std::runtime_error(fmt::format("\"{}\" has no Animator", gameObject().name()));
  }
  return *animator;
}

// ---- lifecycle -----------------------------------------------------------------------------

// On the first activation this runs before Start: such a leg walks at the designer's speed and
// does not freeze the player yet.
void NPCController::OnEnable() {
  StartRoutine("RandomDrink");
  StartRoutine("RandomLaugh");
  StartRoutine("RandomPlay");
  if (followOnEnable) FollowPath(0);
}

void NPCController::Start() {
  // Idle animations of characters standing side by side should not run in step.
  Anim().SetFloat("randomIdleStart", world().random().Range(0.0f, 1.0f));
  if (PlayerController* player = GetComponent<PlayerController>()) {
    playerController = player->ref<PlayerController>();
    walkSpeed = player->walkSpeed;
  }
  if (isLeftOnStart) Anim().SetTrigger("turnLeft");
}

void NPCController::Update() {
  if (!exclusivePoints.empty()) FollowExclusive();
  TurnAtTarget();
}

void NPCController::OnDisable() {
  StopFollowPath();
  StopAllRoutines();
  transform().SetLocalScale(glm::vec3(1.0f));
}

// ---- walking -------------------------------------------------------------------------------

void NPCController::FollowPath(int n) {
  if (curLeg) return;
  StartRoutine(MoveTo(n, true, std::nullopt), &curLeg);
}

void NPCController::FollowPoint(int n) {
  if (curLeg) return;
  StartRoutine(MoveTo(n, false, std::nullopt), &curLeg);
}

void NPCController::FollowExclusive() {
  if (curLeg) return;
  engine::Routine leg = MoveTo(0, false, exclusivePoints.front());
  exclusivePoints.erase(exclusivePoints.begin());
  StartRoutine(std::move(leg), &curLeg);
}

void NPCController::StopFollowPath() {
  StopRoutine(curLeg);
  curLeg = {};
  Anim().SetFloat("speed", 0.0f);
  ReleasePlayer();
}

void NPCController::ReversePath() {
  std::reverse(points.begin(), points.end());
}

void NPCController::LoadPath(const std::vector<engine::Ref<engine::GameObject>>& newPoints) {
  points.assign(newPoints.begin(), newPoints.end());
}

void NPCController::AddExclusive(engine::GameObject* dest) {
  if (!dest) throw std::invalid_argument("AddExclusive needs a destination");
  exclusivePoints.push_back(dest->ref());
}

engine::Routine NPCController::MoveTo(int point, bool isPath,
                                      std::optional<engine::Ref<engine::GameObject>> destination) {
  // The player's input is ignored while a leg moves its object.
  if (playerController) playerController->freeze = true;
  bool waited = false;
  while (freeze) {
    co_await engine::NextFrame{};
    waited = true;
  }
  const glm::vec3 sourcePos = transform().position();
  engine::Ref<engine::GameObject> target;
  if (destination) {
    // A queued point has no event list of its own.
    target = *destination;
    isPath = false;
    point = Count(Actions);
  } else if (point >= 0 && point < Count(points)) {
    target = points[point];
  }
  // Nowhere to go: the leg ends where the character stands, and curLeg keeps refusing others.
  if (!target) co_return;

  float curTime = 0.0f;
  const glm::vec3 start = TargetPosition(*target);
  if (start.x > sourcePos.x) Anim().SetFloat("speed", kWalking);
  if (start.x < sourcePos.x) Anim().SetFloat("speed", -kWalking);

  const engine::GameObject* control = ScaleControl();
  const float curLocalScale = control ? control->transform().localScale().y : 1.0f;
  const float a = ScaleAbove();
  const float b = target->transform().lossyScale().y;
  const float difference = b / a;
  // Walking speed follows the mean of the two depth scales: smaller (further back) is slower.
  // A leg of no length is over before it starts (its time is 0, or no number at all at speed 0).
  const float timeForArrive = glm::length(start - sourcePos) / walkSpeed / ((a + b) * 0.5f);

  while (curTime < timeForArrive) {
    const float f = std::clamp(curTime / timeForArrive, 0.0f, 1.0f);
    transform().SetPosition(glm::mix(sourcePos, TargetPosition(*target), f));
    if (!ApproximatelyOne(difference)) {
      SetScale(glm::mix(curLocalScale, curLocalScale * difference, f));
    }
    co_await engine::NextFrame{};
    waited = true;
    if (!target) co_return;
    curTime += world().clock().deltaTime();
  }
  // Chained to from a leg that itself arrived at once: arrive in the next frame, so that legs of
  // no length on a repeating path cannot chain without end.
  if (!waited && chainingFromInstantArrival_) {
    co_await engine::NextFrame{};
    waited = true;
    if (!target) co_return;
  }
  transform().SetPosition(TargetPosition(*target));
  SetScale(curLocalScale * difference);
  Arrive(point, isPath, !waited);
}

void NPCController::Arrive(int point, bool isPath, bool arrivedInStartingCall) {
  curLeg = {};
  // A point with actions ends path following.
  if (point < Count(Actions) && !Actions[point].empty()) isPath = false;
  ++point;
  const FlagScope chaining(chainingFromInstantArrival_, arrivedInStartingCall);
  if (isPath) {
    if (point < Count(points)) {
      FollowPath(point);
    } else if (isRepeat) {
      FollowPath(0);
    } else {
      Anim().SetFloat("speed", 0.0f);
      ReleasePlayer();
    }
    return;
  }
  Anim().SetFloat("speed", 0.0f);
  // A queued point goes first, so walks asked for by the arrived point's list are refused.
  if (!exclusivePoints.empty()) {
    FollowExclusive();
  } else {
    ReleasePlayer();
  }
  if (point - 1 < Count(Actions)) Actions[point - 1].Invoke();
}

glm::vec3 NPCController::TargetPosition(const engine::GameObject& destination) const {
  return destination.transform().position() + offset * transform().lossyScale().y;
}

void NPCController::ReleasePlayer() {
  if (playerController) playerController->freeze = false;
}

// ---- facing, jumps and scale ---------------------------------------------------------------

void NPCController::TurnAtTarget() {
  if (!lookAt) return;
  const float dx = lookAt->transform().position().x - transform().position().x;
  const float magnitude = std::abs(Anim().GetFloat("speed")) > 0.5f ? kWalking : kStanding;
  Anim().SetFloat("speed", dx > 0.0f ? magnitude : -magnitude);
}

void NPCController::SetTarget(engine::GameObject* target) {
  lookAt = target && target != &gameObject() ? target->ref() : engine::Ref<engine::GameObject>();
  TurnAtTarget();
}

void NPCController::Teleport(engine::GameObject* destination) {
  if (!destination) throw std::invalid_argument("Teleport needs a destination");
  transform().SetPosition(destination->transform().position() + offset);
  SetScale(destination->transform().lossyScale().y);
}

void NPCController::SetWalkSpeed(float f) {
  // A negative argument is a factor on the current speed.
  walkSpeed = f < 0.0f ? walkSpeed * -f : f;
}

void NPCController::DashZAxe(float f) {
  glm::vec3 position = transform().position();
  position.z += f;
  transform().SetPosition(position);
}

// The scale the character stands at, apart from its own local scale, which it keeps wherever
// it goes: that of what it hangs from, its scale-control object or else its room.
float NPCController::ScaleAbove() const {
  const engine::GameObject* above = gameObject().parent();
  return above ? above->transform().lossyScale().y : 1.0f;
}

// Only the object the character stands in is its scale control. A copy of the character
// inherits a reference to the original's, which it must neither use nor destroy.
engine::GameObject* NPCController::ScaleControl() const {
  engine::GameObject* control = scaleController.get();
  return control && control == gameObject().parent() ? control : nullptr;
}

// The factor sits on an object of its own between the character and its parent, pivoting on
// the character's position; a new factor replaces the old one rather than multiplying it.
void NPCController::SetScale(float s) {
  engine::GameObject& self = gameObject();
  if (engine::GameObject* control = ScaleControl()) {
    self.SetParent(control->parent(), engine::KeepWorld::PositionAndRotation);
    world().Destroy(control);
  }
  scaleController = {};
  if (s == 1.0f) return;
  engine::GameObject* control =
      world().CreateObject(self.name() + kScaleControlSuffix, self.parent());
  control->transform().SetPosition(transform().position());
  self.SetParent(control, engine::KeepWorld::PositionAndRotation);
  control->transform().SetLocalScale(glm::vec3(s));
  scaleController = control->ref();
}

// ---- poses ---------------------------------------------------------------------------------

void NPCController::Run(bool b) {
  Anim().SetBool("run", b);
}

void NPCController::Squat(bool b) {
  Anim().SetBool("squat", b);
}

void NPCController::Wash(bool b) {
  Anim().SetBool("wash", b);
}

void NPCController::Prey(bool b) {
  Anim().SetBool("prey", b);
}

void NPCController::IdleItem(bool b) {
  Anim().SetBool("idleItem", b);
}

void NPCController::AnimatorSpeed(float f) {
  Anim().SetFloat("speed", f);
}

// The shift comes with every call, so the calls have to pair up.
void NPCController::Sit(bool b) {
  Anim().SetBool("sit", b);
  glm::vec3 local = transform().localPosition();
  local.y += b ? kSitShift : -kSitShift;
  transform().SetLocalPosition(local);
}

// No footsteps while climbing.
void NPCController::Ladder(bool b) {
  Anim().SetBool("ladder", b);
  if (Stepper* stepper = GetComponent<Stepper>()) stepper->SetEnabled(!b);
}

// The way back runs on the game manager, so it comes even when this character is switched off
// in the meantime.
void NPCController::SwitchRun(float time) {
  const bool r = Anim().GetBool("run");
  Anim().SetBool("run", !r);
  const engine::Ref<NPCController> self = ref<NPCController>();
  GameManager::Get(world()).Invoke(GameManager::BoolFunc{self, [self](bool b) { self->Run(b); }}, r,
                                   time);
}

void NPCController::RandomDrink(bool b) {
  randomDrink = b;
}

// The flag is read when a wait ends: switched during a wait, it counts at that wait's end.
engine::Routine NPCController::RandomIdle(bool NPCController::*flag, std::string trigger) {
  while (true) {
    co_await engine::Seconds{
        static_cast<float>(world().random().Range(kIdleWaitMin, kIdleWaitEnd))};
    if (this->*flag) Anim().SetTrigger(trigger);
  }
}

// ---- items and heads -----------------------------------------------------------------------

engine::SpriteRenderer& NPCController::RigPart(const char* path) const {
  engine::GameObject* part = gameObject().FindChild(path);
  auto* renderer = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!renderer) {
    throw std::runtime_error(fmt::format("the rig has no part \"{}\" with a sprite", path));
  }
  return *renderer;
}

// The same bottle against the body and in the hand.
void NPCController::SetItemSprite(const engine::Asset<engine::Sprite>& source) {
  RigPart("Тело/Бутылка").sprite = source;
  RigPart("Рука/Бутылка (1)").sprite = source;
}

void NPCController::ItemActive(bool b) {
  RigPart("Тело/Бутылка").SetEnabled(b);
  RigPart("Рука/Бутылка (1)").SetEnabled(b);
}

void NPCController::SetSilenceHead(const engine::Asset<engine::Sprite>& head) {
  RigPart("Голова_беспокоится_1/Голова_беспокоится_2").sprite = head;
  RigPart("Голова_беспокоится_1/Голова_беспокоится_1").sprite = head;
  RigPart("Голова_беспокоится_1").sprite = head;
}

void NPCController::SetTalkHead(const engine::Asset<engine::Sprite>& head) {
  RigPart("Голова_беспокоится_1/Голова_говорит").sprite = head;
}

void NPCController::SetHorrorHead(const engine::Asset<engine::Sprite>& head) {
  RigPart("Голова_беспокоится_1/Голова_ужас").sprite = head;
}

// ---- freezing ------------------------------------------------------------------------------

// Holds back the next leg only; a leg on its way walks on.
void NPCController::Freeze(float time) {
  freeze = true;
  Invoke("Unfreeze", time);
}

void NPCController::Unfreeze() {
  freeze = false;
}

// ---- reactions and switches ----------------------------------------------------------------

// The character stops and turns to the player; level with it, it turns right.
void NPCController::GameOver(engine::GameObject* player) {
  StopFollowPath();
  if (!player) throw std::invalid_argument("GameOver needs the player");
  const float dx = transform().position().x - player->transform().position().x;
  Anim().SetTrigger(dx > 0.0f ? "turnLeft" : "turnRight");
  Anim().SetBool("gameOver", true);
}

// The room the character stands in: its parent, above its scale-control object if it has one.
engine::GameObject* NPCController::CurrentRoom() const {
  const engine::GameObject* control = ScaleControl();
  return control ? control->parent() : gameObject().parent();
}

// The own object as `parent` moves the character up, out of its room. It keeps its world
// position and its apparent size, whatever the scale of the room it lands in.
void NPCController::SetParent(engine::GameObject* parent) {
  engine::GameObject& self = gameObject();
  const bool leaving = parent == &self;
  engine::GameObject* room = CurrentRoom();
  if (self.name() != "Player") FadeWithRoom(leaving ? room : parent, leaving);
  engine::GameObject* next = parent && !leaving ? parent : room ? room->parent() : nullptr;
  const float a = ScaleAbove();
  const float b = next ? next->transform().lossyScale().y : 1.0f;
  SetScale(1.0f);
  self.SetParent(next, engine::KeepWorld::PositionAndRotation);
  SetScale(a / b);
}

// A character fades in as it leaves a hidden room and out as it enters one.
void NPCController::FadeWithRoom(engine::GameObject* room, bool leaving) {
  if (!room) {
    throw std::invalid_argument(leaving ? "SetParent: the character stands in no room"
                                        : "SetParent needs a room");
  }
  auto* manager = room->GetComponent<RoomManager>();
  if (!manager) {
    throw std::runtime_error(fmt::format("SetParent: \"{}\" has no RoomManager", room->Path()));
  }
  if (manager->enable) return;
  if (leaving) {
    manager->EnableRoom(&gameObject());
  } else {
    manager->DisableRoom(&gameObject());
  }
}

// The zones below `target` that watch the player first.
void NPCController::SwitchPlayerTriggers(engine::GameObject* target, bool enabled) {
  if (!target) throw std::invalid_argument("the zones' parent is missing");
  // A copy, as the engine's own tree walks take: a zone's exit list may move children away or
  // hang new ones below the target. Each zone there when the call began is switched.
  const engine::ObjectList children = target->children();
  for (const auto& child : children) {
    for (SimpleTrigger* trigger : child->GetComponents<SimpleTrigger>()) {
      if (trigger->targets.empty()) continue;
      const engine::GameObject* first = trigger->targets.front().get();
      if (first && first->name() == "Player") trigger->SetEnabled(enabled);
    }
  }
}

void NPCController::CleanerSmartDisable(engine::GameObject* target) {
  SwitchPlayerTriggers(target, false);
}

void NPCController::CleanerSmartEnable(engine::GameObject* target) {
  SwitchPlayerTriggers(target, true);
}

// An object with one interaction in use and one prepared swaps to the prepared one, once.
void NPCController::SwitchInteractObjectComponent() {
  for (InteractObject* item : gameObject().GetComponents<InteractObject>()) {
    if (item->enabled()) {
      world().Destroy(item);
    } else {
      item->SetEnabled(true);
    }
  }
}

void NPCController::DestroyObject() {
  world().Destroy(&gameObject());
}

}  // namespace game
