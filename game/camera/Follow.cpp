/*
 * Eases its object toward a scaled offset from the target in the late step, blending an attached
 * camera's orthographic size by the same fraction. The setters only change what the next late step
 * reads. The shake does not move the object itself: its routine rewrites the offset, so the easing
 * that follows the target also softens the shake.
 */
#include "game/camera/Follow.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

namespace {

// Half the view height at a depth scale of 1; the zoom scales it with the target.
constexpr float kBaseOrthographicSize = 10.8f;

}  // namespace

void Follow::Register() {
  engine::Registry::Get()
      .Register<Follow>("Follow")
      .Field("player", &Follow::player)
      .Field("offset", &Follow::offset)
      .Field("distortionAmplitude", &Follow::distortionAmplitude)
      .Field("distortionSoftness", &Follow::distortionSoftness)
      .Field("origOffset", &Follow::origOffset)
      .Field("inertion", &Follow::inertion)
      .Field("topBorder", &Follow::topBorder)
      .Op("SetTarget", &Follow::SetTarget)
      .Op("SetInertion", &Follow::SetInertion)
      .Op("TopBorder", &Follow::TopBorder)
      .Op("Distortion", &Follow::Distortion)
      .Op("DistortionByTime", &Follow::DistortionByTime)
      .Op("StopDistortion", &Follow::StopDistortion);
}

void Follow::Start() {
  // With no target yet there is nowhere to jump to; the late step waits for one too.
  if (player) transform().SetPosition(Goal());
  // The rest offset that a shake swings about and returns to, so a later change to offset alone is
  // lost at the next shake.
  origOffset = offset;
}

void Follow::LateUpdate() {
  if (!player) return;
  // The clamp keeps a long frame from overshooting: at an inertion of 5, a 0.3 second frame gives
  // 1.5, cut to 1, which lands exactly on the goal.
  const float f = std::clamp(world().clock().deltaTime() * inertion, 0.0f, 1.0f);
  if (auto* camera = GetComponent<engine::Camera>()) {
    const float size = kBaseOrthographicSize * player->transform().lossyScale().y;
    camera->orthographicSize = glm::mix(camera->orthographicSize, size, f);
  }
  glm::vec3 position = glm::mix(transform().position(), Goal(), f);
  position.y = std::min(position.y, topBorder);
  transform().SetPosition(position);
}

void Follow::SetTarget(engine::GameObject* t) {
  player = t ? t->ref() : engine::Ref<engine::GameObject>();
}

void Follow::SetInertion(float f) {
  inertion = f;
}

void Follow::TopBorder(float t) {
  topBorder = t;
}

void Follow::Distortion(bool b) {
  if (b && !curJuggle) {
    StartRoutine(JuggleOffset(), &curJuggle);
  } else if (!b && curJuggle) {
    StopRoutine(curJuggle);
    // The stopped routine leaves its last random offset behind, so the rest offset has to be put
    // back.
    offset = origOffset;
    curJuggle = {};
  }
}

void Follow::DistortionByTime(float time) {
  Distortion(true);
  Invoke("StopDistortion", time);
}

void Follow::StopDistortion() {
  Distortion(false);
}

// The offset grows with the target as the zoom does: at scale 2 both double, so the target keeps
// its place in the view.
glm::vec3 Follow::Goal() const {
  const engine::Transform& target = player->transform();
  return target.position() + offset * target.lossyScale().y;
}

engine::Routine Follow::JuggleOffset() {
  while (true) {
    const float dx = world().random().Range(-distortionAmplitude, distortionAmplitude);
    const float dy = world().random().Range(-distortionAmplitude, distortionAmplitude);
    offset = glm::vec3(origOffset.x + dx, origOffset.y + dy, origOffset.z);
    // Each random offset is held for this many frames. The floor of 1 matters: with a softness of
    // 0 the outer loop would never yield.
    for (int frame = 0; frame < std::max(distortionSoftness, 1); ++frame) {
      co_await engine::NextFrame{};
    }
  }
}

}  // namespace game
