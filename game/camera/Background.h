#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

// A parallax layer: it follows the camera by a share of its moves and rescales with its zoom,
// so far layers drift slowly and near ones slide against the view.
class Background : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mainCamera;
  glm::vec3 zeroCameraPosition{0.0f};
  glm::vec3 zeroSelfPosition{0.0f};
  glm::vec3 zeroSelfScale{1.0f};
  float distant = 0.0f;

  static void Register();

  void Awake() override;
  void Needs(engine::SceneNeeds& needs) const;
  void LateUpdate() override;

  void SetDistant(float f);

 private:
  void Rebase();
};

}  // namespace game
