#include "game/ui/FakeAnchor.h"

#include <optional>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/AdBridge.h"

namespace game {

namespace {

constexpr const char* kMainCamera = "Main Camera";

// Where the type pins the object, from the view's centre; nothing for the types that do not.
std::optional<glm::vec3> AnchorPoint(FakeAnchor::AnchorType type, glm::vec3 centre, float sizeX,
                                     float sizeY) {
  switch (type) {
    case FakeAnchor::AnchorType::Left:
      return centre + glm::vec3(-sizeX, 0.0f, 0.0f);
    case FakeAnchor::AnchorType::TopLeft:
      return centre + glm::vec3(-sizeX, sizeY, 0.0f);
    case FakeAnchor::AnchorType::Center:
      return centre;
    default:
      return std::nullopt;
  }
}

}  // namespace

void FakeAnchor::Register() {
  engine::Registry::Get()
      .Register<FakeAnchor>("FakeAnchor")
      // Pinned where the camera's follow left the camera this frame, not where it was before.
      .LateLast()
      .Field("anchorType", &FakeAnchor::anchorType)
      .Field("mainCamera", &FakeAnchor::mainCamera)
      .Field("sizeX", &FakeAnchor::sizeX)
      .Field("sizeY", &FakeAnchor::sizeY)
      .Field("scale", &FakeAnchor::scale)
      .Field("offset", &FakeAnchor::offset)
      .Op("ShowStart", &FakeAnchor::ShowStart)
      .Op("ShowStartGame", &FakeAnchor::ShowStartGame)
      .Needs(&FakeAnchor::Needs);
}

void FakeAnchor::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kMainCamera);
}

void FakeAnchor::Start() {
  engine::GameObject* object = world().Find(kMainCamera);
  auto* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
  if (!camera) throw std::runtime_error("no active \"Main Camera\" with a camera to anchor to");
  mainCamera = camera->ref<engine::Camera>();
}

// Without a camera there is no view to pin to: the object stays where it is, and the start
// step has said why once.
void FakeAnchor::LateUpdate() {
  if (!mainCamera) return;
  const float a = mainCamera->aspect;
  sizeY = mainCamera->orthographicSize;
  sizeX = mainCamera->orthographicSize * a;
  const std::optional<glm::vec3> p =
      AnchorPoint(anchorType, mainCamera->transform().position(), sizeX, sizeY);
  if (!p) return;
  transform().SetPosition(*p + offset * a);
  transform().SetLocalScale(glm::vec3(scale * a));
}

void FakeAnchor::ShowStart() {
  world().Service<engine::AdBridge>().RequestNativeAd();
}

void FakeAnchor::ShowStartGame() {
  world().Service<engine::AdBridge>().RequestStartGameAd();
}

}  // namespace game
