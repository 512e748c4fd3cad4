/*
 * Ties the camera's settings to field names in the type registry, and gives the cameras found in a
 * world one shared aspect worked out from the screen's size.
 */
#include "engine/render/Camera.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/ScreenMapping.h"

namespace engine {

void Camera::Register() {
  Registry::Get()
      .Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("aspect", &Camera::aspect)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("sortMode", &Camera::sortMode);
}

void Camera::FitToScreen(World& world, glm::ivec2 screen) {
  // A screen without width or height has no shape, so the cameras keep their last aspect.
  if (screen.x <= 0 || screen.y <= 0) return;
  const float aspect = ScreenMapping::For(screen).aspect();
  // This overwrites an aspect set through the registered field.
  for (Camera* camera : world.FindObjectsOfType<Camera>()) camera->aspect = aspect;
}

}  // namespace engine
