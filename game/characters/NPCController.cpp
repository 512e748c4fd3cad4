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
#include "game/player/PlayerController.h"

namespace game {

namespace {

constexpr const char* kScaleControlSuffix = " -scale-control";
// "speed" of a character that walks right; standing characters keep only the sign.
constexpr float kWalking = 1.0f;
constexpr float kStanding = 0.01f;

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
      .Op("DashZAxe", &NPCController::DashZAxe);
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
  points = newPoints;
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

  const engine::GameObject* control = scaleController.get();
  const engine::GameObject* parent = gameObject().parent();
  const float curLocalScale = control ? control->transform().localScale().y : 1.0f;
  const float a = control  ? control->transform().lossyScale().y
                  : parent ? parent->transform().lossyScale().y
                           : 1.0f;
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

// The factor sits on an object of its own between the character and its parent, pivoting on
// the character's position; a new factor replaces the old one rather than multiplying it.
void NPCController::SetScale(float s) {
  engine::GameObject& self = gameObject();
  if (engine::GameObject* control = scaleController.get()) {
    self.SetParent(control->parent(), engine::KeepWorld::PositionAndRotation);
    world().Destroy(control);
    scaleController = {};
  }
  if (s == 1.0f) return;
  engine::GameObject* control =
      world().CreateObject(self.name() + kScaleControlSuffix, self.parent());
  control->transform().SetPosition(transform().position());
  self.SetParent(control, engine::KeepWorld::PositionAndRotation);
  control->transform().SetLocalScale(glm::vec3(s));
  scaleController = control->ref();
}

}  // namespace game
