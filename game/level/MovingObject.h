#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/core/Component.h"

namespace game {

// A prop that glides to one of its designer-placed poses (world position, local scale, world
// rotation) along an easing curve, or jumps to a pose.
class MovingObject : public engine::Component {
 public:
  engine::Curve curve;
  engine::List<engine::Ref<engine::GameObject>> positions;
  std::int32_t curPos = 0;
  // The duration of one move in seconds.
  float speed = 1.0f;

  static void Register();
  // Refuses a prop that has no pose to move to.
  void CheckSettings() const;

  void Start() override;
  void OnEnable() override;

  void SetPositionIndex(int i);
  void Teleport(engine::GameObject* dest);

 private:
  bool HasPose(int i) const;
  engine::GameObject& Pose() const;
  engine::Routine Move();
};

}  // namespace game
