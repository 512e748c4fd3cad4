#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

// A timing dial shown over the screen: a hand turns, and the player must press the action key
// while it passes the marked zone. Rates the answer once, then destroys itself.
class Skillcheck : public engine::Component {
 public:
  float startAngle = 0.0f;
  float endAngle = 0.0f;
  engine::Ref<engine::GameObject> cursor;
  engine::Ref<engine::GameObject> bar;
  float idealAngle = 0.0f;
  float curAngle = 0.0f;
  glm::vec3 offset{0.0f};
  engine::Ref<engine::GameObject> player;
  float allowance = 0.0f;
  float rotateSpeed = 0.0f;
  float greatZone = 0.0f;
  float goodZone = 0.0f;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;
  void Interact();

 private:
  engine::GameObject& PlaceByCamera();
  void FollowCamera(engine::GameObject& camera);
  void Miss(const char* line);
  void AddValue(float value);
  void SpawnPuk();
  bool rated_ = false;  // an answer in the frame the hand completes its turn is rated once
};

}  // namespace game
