#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PauseMenu;

// The player character ("Player"): refreshes the gut gauge and checks for victory, handles the
// action key on the focused object, walks by the "Horizontal" axis and spawns skillchecks.
class PlayerController : public engine::Component {
 public:
  float walkSpeed = 0.0f;
  engine::Ref<engine::GameObject> focusedItem;
  engine::Ref<engine::GameObject> skillcheck;
  float startSkillTime = 0.0f;
  float endSkillTime = 0.0f;
  // Seconds before the first warning of a start of the spawner; 0 draws it like the others.
  float firstSkillTime = 0.0f;
  float curPoopValue = 0.0f;
  glm::vec3 dir{0.0f};
  engine::Ref<engine::Animator> animator;
  float lastInteractTime = -0.75f;
  bool blockLeftMovement = false;
  bool blockRightMovement = false;
  bool freeze = false;
  engine::Ref<PauseMenu> ui;
  float startPoopValue = 0.0f;

  static void Register();

  void Start() override;
  void Update() override;
  void Needs(engine::SceneNeeds& needs) const;

  void PreGameOver();
  void GameOver();
  void Freeze(float time);
  void Unfreeze();
  void BlockMovement(bool b);
  void ClearItem();
  void ItemActive(bool b);
  void DropItem(engine::GameObject* itemOnFloor);
  void AnimatorSetSpeed(float f);
  void AddListener(std::string name);
  void StopSkillchecks();
  void StartSkillchecks();
  void StepControl(float input);
  void Cycle(float time);

 private:
  void SendGameComplete();
  void SendGameManager();
  void RefreshGut();
  void HandleActionKey();
  void Walk();
  engine::Animator& Anim() const;
  engine::SpriteRenderer& HeldItem(const char* path) const;
  engine::Routine SpawnSkillchecks(float firstWait);
};

}  // namespace game
