/*
 * Closes two planes towards the middle of the view. The first activation fits the curtain's scale
 * to the camera, Start puts the planes at the left and right edges of the view, and Update moves
 * them inwards until one reaches the closing distance. With speed at its default of 0 they stay
 * where Start put them.
 */
#include "game/ui/Curtain.h"

#include <stdexcept>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The camera size the curtain's scale is made for.
constexpr float kDesignSize = 10.8f;
// The planes meet when either inner edge comes this close to the middle.
constexpr float kClosedX = 4.5f;

engine::Transform& Plane(const engine::Ref<engine::GameObject>& plane, const char* which) {
  if (!plane) throw std::runtime_error(std::string("the curtain has no ") + which);
  return plane->transform();
}

}  // namespace

void Curtain::Register() {
  engine::Registry::Get()
      .Register<Curtain>("Curtain")
      .Field("speed", &Curtain::speed)
      .Field("plane_L", &Curtain::plane_L)
      .Field("plane_R", &Curtain::plane_R)
      .Field("cam", &Curtain::cam);
}

void Curtain::OnEnable() {
  if (scaled_) return;
  if (!cam) throw std::runtime_error("the curtain has no camera");
  const float f = cam->orthographicSize / kDesignSize;
  // Written as a negation so that NaN is refused along with 0 and negative sizes, before the
  // divisions below.
  if (!(f > 0.0f)) throw std::runtime_error("the curtain's camera has no positive size");
  engine::Transform& left = Plane(plane_L, "plane_L");
  engine::Transform& right = Plane(plane_R, "plane_R");
  // For a camera size of 5.4, f is 0.5: the curtain's scale is halved and the planes' local
  // positions are doubled.
  transform().SetLocalScale(transform().localScale() * f);
  left.SetLocalPosition(left.localPosition() / f);
  right.SetLocalPosition(right.localPosition() / f);
  // Set last, so an activation that throws above is tried again on the next one.
  scaled_ = true;
}

void Curtain::Start() {
  if (!cam) throw std::runtime_error("the curtain has no camera");
  const float h = cam->orthographicSize * cam->aspect;
  engine::Transform& left = Plane(plane_L, "plane_L");
  engine::Transform& right = Plane(plane_R, "plane_R");
  left.SetLocalPosition({-h, 0.0f, 0.5f});
  right.SetLocalPosition({h, 0.0f, -0.5f});
}

void Curtain::Update() {
  engine::Transform& left = Plane(plane_L, "plane_L");
  engine::Transform& right = Plane(plane_R, "plane_R");
  const float d = speed * world().clock().deltaTime();
  left.SetLocalPosition(left.localPosition() + glm::vec3(d, 0.0f, 0.0f));
  right.SetLocalPosition(right.localPosition() - glm::vec3(d, 0.0f, 0.0f));
  // With a half width of 19.2 each plane travels 14.7 units, about 1.5 s at speed 10. The test
  // follows the move, so the planes can pass the limit by up to one frame's step.
  if (left.localPosition().x >= -kClosedX || right.localPosition().x <= kClosedX) speed = 0.0f;
}

}  // namespace game
