#include "game/camera/Background.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

namespace {

// The camera's orthographic size at a depth scale of 1, where a layer keeps its own scale.
constexpr float kBaseOrthographicSize = 10.8f;
constexpr const char* kMainCamera = "Main Camera";

}  // namespace

void Background::Register() {
  engine::Registry::Get()
      .Register<Background>("Background")
      // A layer reads the camera where its follow left it this frame.
      .LateLast()
      .Field("mainCamera", &Background::mainCamera)
      .Field("zeroCameraPosition", &Background::zeroCameraPosition)
      .Field("zeroSelfPosition", &Background::zeroSelfPosition)
      .Field("zeroSelfScale", &Background::zeroSelfScale)
      .Field("distant", &Background::distant)
      .Op("SetDistant", &Background::SetDistant)
      .Needs(&Background::Needs);
}

void Background::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kMainCamera);
}

void Background::Awake() {
  engine::GameObject* camera = world().Find(kMainCamera);
  if (!camera) throw std::runtime_error("there is no \"Main Camera\" to follow");
  mainCamera = camera->ref();
  Rebase();
}

void Background::LateUpdate() {
  if (!mainCamera) return;
  const float s = distant < 0.0f ? -1.0f : 1.0f;
  const float k = std::clamp(std::abs(distant), 0.0f, 1.0f);
  const glm::vec3 moved = mainCamera->transform().position() - zeroCameraPosition;
  transform().SetPosition(zeroSelfPosition + moved * s * k);
  // Without a camera there is no zoom to keep up with.
  const auto* camera = mainCamera->GetComponent<engine::Camera>();
  if (!camera) return;
  const float c = camera->orthographicSize;
  if (!(c > 0.0f)) return;  // a view of no height has no zoom to follow
  const float z = s > 0.0f ? c / kBaseOrthographicSize : kBaseOrthographicSize / c;
  transform().SetLocalScale(glm::mix(zeroSelfScale, zeroSelfScale * z, k));
}

void Background::SetDistant(float f) {
  distant = f;
  Rebase();
}

void Background::Rebase() {
  if (mainCamera) zeroCameraPosition = mainCamera->transform().position();
  zeroSelfPosition = transform().position();
  zeroSelfScale = transform().localScale();
}

}  // namespace game
