#pragma once

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace game {

// Two planes that close over the level camera from both sides when a level is completed.
class Curtain : public engine::Component {
 public:
  float speed = 0.0f;
  engine::Ref<engine::GameObject> plane_L;
  engine::Ref<engine::GameObject> plane_R;
  engine::Ref<engine::Camera> cam;

  static void Register();

  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  bool scaled_ = false;  // the enable step's rescale runs once, on the first activation
};

}  // namespace game
