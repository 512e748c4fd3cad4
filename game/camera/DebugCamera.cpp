/*
 * Sets the sort mode once at start on the camera sharing its object, and throws if that object
 * carries no camera.
 */
#include "game/camera/DebugCamera.h"

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace game {

void DebugCamera::Register() {
  engine::Registry::Get().Register<DebugCamera>("DebugCamera");
}

void DebugCamera::Start() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) throw std::runtime_error("there is no camera on the object");
  camera->sortMode = engine::Camera::SortMode::Orthographic;
}

}  // namespace game
