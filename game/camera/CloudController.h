#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

// Keeps a speech cloud on the screen: when its far end would pass the screen edge, the cloud
// flips to the other side of its anchor, text and all, if the other side has room for it or
// clearly more room than this one.
class CloudController : public engine::Component {
 public:
  engine::Ref<engine::Camera> mainCamera;
  float cameraHalfWidth = 0.0f;
  float flag = 1.0f;

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;

 private:
  void Flip();
};

}  // namespace game
