#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;

// A character that walks designer-placed points one leg at a time, at a speed that follows its
// depth scale, and grows or shrinks on the way when the next point lies at another depth. On the
// player's own object it walks scripted legs while the player's input is frozen.
class NPCController : public engine::Component {
 public:
  float walkSpeed = 0.0f;
  bool isRepeat = false;
  bool isLeftOnStart = false;
  bool randomDrink = false;
  bool randomLaugh = false;
  bool randomPlay = false;
  bool followOnEnable = false;
  std::vector<engine::Ref<engine::GameObject>> points;
  std::vector<engine::EventList> Actions;
  engine::Ref<engine::GameObject> lookAt;
  glm::vec3 offset{0.0f};
  engine::Ref<PlayerController> playerController;
  engine::RoutineHandle curLeg;
  engine::Ref<engine::GameObject> scaleController;
  bool freeze = false;
  std::vector<engine::Ref<engine::GameObject>> exclusivePoints;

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

 private:
  // One leg: walks to points[point], or to `destination` when one is queued.
  engine::Routine MoveTo(int point, bool isPath,
                         std::optional<engine::Ref<engine::GameObject>> destination);
  void Arrive(int point, bool isPath, bool arrivedInStartingCall);
  void FollowExclusive();
  void TurnAtTarget();
  glm::vec3 TargetPosition(const engine::GameObject& destination) const;
  void ReleasePlayer();
  engine::Animator& Anim() const;

  // Set while the arrival of a leg that arrived in its starting call chains on, so a chain of
  // legs of no length goes on in the next frame instead of without end inside one call.
  bool chainingFromInstantArrival_ = false;
};

}  // namespace game
