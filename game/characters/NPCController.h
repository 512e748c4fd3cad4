#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {
class Animator;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace game {

class PlayerController;

// A character that walks designer-placed points one leg at a time, at a speed that follows its
// depth scale, and grows or shrinks on the way when the next point lies at another depth. On the
// player's own object it walks scripted legs while the player's input is frozen. Designers also
// pose it, dress its hands and heads, move it between rooms and let it react to a lost level.
class NPCController : public engine::Component {
 public:
  float walkSpeed = 0.0f;
  bool isRepeat = false;
  bool isLeftOnStart = false;
  bool randomDrink = false;
  bool randomLaugh = false;
  bool randomPlay = false;
  bool followOnEnable = false;
  engine::List<engine::Ref<engine::GameObject>> points;
  engine::List<engine::EventList> Actions;
  engine::Ref<engine::GameObject> lookAt;
  glm::vec3 offset{0.0f};
  engine::Ref<PlayerController> playerController;
  engine::RoutineHandle curLeg;
  engine::Ref<engine::GameObject> scaleController;
  bool freeze = false;
  engine::List<engine::Ref<engine::GameObject>> exclusivePoints;

  static void Register();

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void FollowPath(int n);
  void FollowPoint(int n);
  void StopFollowPath();
  void ReversePath();
  void LoadPath(const std::vector<engine::Ref<engine::GameObject>>& newPoints);
  void AddExclusive(engine::GameObject* dest);
  void Teleport(engine::GameObject* destination);
  void SetTarget(engine::GameObject* target);
  void SetWalkSpeed(float f);
  void SetScale(float s);
  void DashZAxe(float f);

  void Run(bool b);
  void Squat(bool b);
  void Wash(bool b);
  void Prey(bool b);
  void IdleItem(bool b);
  void AnimatorSpeed(float f);
  void Sit(bool b);
  void Ladder(bool b);
  void SwitchRun(float time);
  void RandomDrink(bool b);

  void SetItemSprite(const engine::Asset<engine::Sprite>& source);
  void ItemActive(bool b);
  void SetSilenceHead(const engine::Asset<engine::Sprite>& head);
  void SetTalkHead(const engine::Asset<engine::Sprite>& head);
  void SetHorrorHead(const engine::Asset<engine::Sprite>& head);

  void Freeze(float time);
  void Unfreeze();

  void GameOver(engine::GameObject* player);
  void SetParent(engine::GameObject* parent);
  void CleanerSmartDisable(engine::GameObject* target);
  void CleanerSmartEnable(engine::GameObject* target);
  void SwitchInteractObjectComponent();
  void DestroyObject();

 private:
  // One leg: walks to points[point], or to `destination` when one is queued.
  engine::Routine MoveTo(int point, bool isPath,
                         std::optional<engine::Ref<engine::GameObject>> destination);
  void Arrive(int point, bool isPath, bool arrivedInStartingCall);
  void FollowExclusive();
  void TurnAtTarget();
  glm::vec3 TargetPosition(const engine::GameObject& destination) const;
  float ScaleAbove() const;
  engine::GameObject* ScaleControl() const;
  void ReleasePlayer();
  engine::Animator& Anim() const;

  // Every few seconds fires `trigger` while the flag is set.
  engine::Routine RandomIdle(bool NPCController::*flag, std::string trigger);
  engine::SpriteRenderer& RigPart(const char* path) const;
  engine::GameObject* CurrentRoom() const;
  void FadeWithRoom(engine::GameObject* room, bool leaving);
  void SwitchPlayerTriggers(engine::GameObject* target, bool enabled);

  // Set while the arrival of a leg that arrived in its starting call chains on, so a chain of
  // legs of no length goes on in the next frame instead of without end inside one call.
  bool chainingFromInstantArrival_ = false;
};

}  // namespace game
