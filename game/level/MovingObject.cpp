/*
 * Glides the object by a Move routine that blends position, scale and rotation from their values
 * at its start to those of the pose at curPos. SetPositionIndex chooses the pose and starts a
 * move, OnEnable starts one to the current pose, and Teleport takes over another object's pose at
 * once. Each stops the running routine first, since an older move would go on writing the same
 * transform.
 */
#include "game/level/MovingObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/common.hpp>
#include <stdexcept>

#include "engine/anim/CurveField.h"
#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

void MovingObject::Register() {
  engine::Registry::Get()
      .Register<MovingObject>("MovingObject")
      .Field("curve", &MovingObject::curve)
      .Field("positions", &MovingObject::positions)
      .Field("curPos", &MovingObject::curPos)
      .Field("speed", &MovingObject::speed)
      .Op("SetPositionIndex", &MovingObject::SetPositionIndex)
      .Op("Teleport", &MovingObject::Teleport)
      .Check(&MovingObject::CheckSettings);
}

void MovingObject::CheckSettings() const {
  if (positions.empty()) throw engine::FieldError("\"positions\" has no pose");
  if (!HasPose(curPos)) {
    throw engine::FieldError(
        fmt::format("\"curPos\" {} is not a pose (it has {})", curPos, positions.size()));
  }
}

void MovingObject::Start() {
  // Heads for pose 0, whichever pose curPos named before.
  SetPositionIndex(0);
}

void MovingObject::OnEnable() {
  StopAllRoutines();
  // Takes the full duration again from wherever the object now stands.
  StartRoutine(Move());
}

// An index that names no pose is ignored, and a move under way goes on.
void MovingObject::SetPositionIndex(int i) {
  if (!HasPose(i)) {
    world().log().Write(fmt::format("MovingObject on {}: there is no pose {} (it has {})",
                                    engine::Quote(gameObject().Path()), i, positions.size()));
    return;
  }
  curPos = i;
  StopAllRoutines();
  StartRoutine(Move());
}

void MovingObject::Teleport(engine::GameObject* dest) {
  if (!dest) throw std::runtime_error("Teleport needs an object to jump to");
  // curPos is left as it is, so enabling the object again later glides it back to that pose.
  StopAllRoutines();
  transform().SetLocalScale(dest->transform().localScale());
  transform().SetPosition(dest->transform().position());
  transform().SetRotation(dest->transform().rotation());
}

bool MovingObject::HasPose(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < positions.size();
}

engine::GameObject& MovingObject::Pose() const {
  engine::GameObject* pose =
      HasPose(curPos) ? positions[static_cast<std::size_t>(curPos)].get() : nullptr;
  // A valid index is not enough, as the pose object itself may have been destroyed.
  if (!pose) throw std::runtime_error(fmt::format("pose {} of the prop is gone", curPos));
  return *pose;
}

// The pose is read anew each frame, so a pose that moves is followed to its end.
engine::Routine MovingObject::Move() {
  if (!HasPose(curPos)) co_return;
  const glm::vec3 startPosition = transform().position();
  const glm::vec3 startScale = transform().localScale();
  const glm::quat startRotation = transform().rotation();
  // u is the elapsed share of the move: with speed 2 and frames of 0.5 s it takes 0, 0.25, 0.5 and
  // 0.75, then the loop ends.
  for (float u = 0.0f; u < 1.0f; u += world().clock().deltaTime() / speed) {
    const engine::Transform& to = Pose().transform();
    // A curve that overshoots is cut off, so the object does not go beyond either end.
    const float c = std::clamp(curve.Evaluate(u), 0.0f, 1.0f);
    transform().SetPosition(glm::mix(startPosition, to.position(), c));
    transform().SetLocalScale(glm::mix(startScale, to.localScale(), c));
    transform().SetRotation(engine::Transform::Nlerp(startRotation, to.rotation(), c));
    co_await engine::NextFrame{};
  }
  // The loop does not evaluate the curve at 1, so the exact pose is set here, whatever value the
  // curve ends on.
  const engine::Transform& to = Pose().transform();
  transform().SetPosition(to.position());
  transform().SetLocalScale(to.localScale());
  transform().SetRotation(to.rotation());
}

}  // namespace game
