#include "game/camera/CloudController.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

// How much more room, as a share of half the screen's width, the other side must have.
constexpr float kClearlyMore = 0.2f;
constexpr const char* kMainCamera = "Main Camera";
constexpr const char* kCanvas = "Canvas";

}  // namespace

void CloudController::Register() {
  engine::Registry::Get()
      .Register<CloudController>("CloudController")
      .Field("mainCamera", &CloudController::mainCamera)
      .Field("cameraHalfWidth", &CloudController::cameraHalfWidth)
      .Field("flag", &CloudController::flag)
      .Needs(&CloudController::Needs);
}

// The width is measured once: a later zoom does not move the flip margin.
void CloudController::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kMainCamera);
  needs.Child(gameObject(), kCanvas);
}

void CloudController::Start() {
  engine::GameObject* object = world().Find(kMainCamera);
  engine::Camera* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
  if (!camera) throw std::runtime_error("there is no camera on \"Main Camera\"");
  mainCamera = camera->ref<engine::Camera>();
  cameraHalfWidth = camera->orthographicSize * camera->aspect;
}

// A cloud that does not fit on its side flips when it fits on the other, or when the other
// has clearly more room: one too wide for both would otherwise flip back and forth every frame.
void CloudController::Update() {
  if (!mainCamera) return;
  const auto* sprite = GetComponent<engine::SpriteRenderer>();
  if (!sprite) throw std::runtime_error("the cloud has no sprite renderer");
  const float cameraX = mainCamera->transform().position().x;
  const float cloudX = transform().position().x;
  const float width = sprite->DrawnSize().x * transform().lossyScale().y;
  const float room = cameraHalfWidth + flag * (cameraX - cloudX);
  const float otherRoom = cameraHalfWidth - flag * (cameraX - cloudX);
  if (room - width >= 0.0f) return;
  if (otherRoom >= width || otherRoom > room + kClearlyMore * cameraHalfWidth) {
    Flip();
    flag = -flag;
  }
}

// Everything is found before anything changes, so a cloud missing a part never half-flips.
void CloudController::Flip() {
  engine::GameObject* canvas = gameObject().FindChild(kCanvas);
  if (!canvas) throw std::runtime_error("the cloud has no child \"Canvas\"");
  auto* rect = canvas->GetComponent<engine::RectTransform>();
  if (!rect) throw std::runtime_error("the cloud's \"Canvas\" has no rectangle");
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  sprite->flipX = !sprite->flipX;
  rect->pivot.x += std::cos(glm::pi<float>() * rect->pivot.x);
  canvas->transform().SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace game
