#include "engine/render/Camera.h"

#include "engine/core/Registry.h"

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

}  // namespace engine
