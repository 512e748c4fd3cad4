#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace game {

// Pins a scene object to the left edge, the top-left corner or the centre of the main camera's
// view, at a size that follows the view's aspect ratio, on every frame once the camera has
// moved. Also carries two advertising requests for event lists.
class FakeAnchor : public engine::Component {
 public:
  enum class AnchorType : std::int32_t {
    Left = 0,
    Right = 1,
    Top = 2,
    Botton = 3,
    TopLeft = 4,
    TopRight = 5,
    BottomLeft = 6,
    BottomRight = 7,
    Center = 8,
  };
  friend constexpr int EnumValueCount(AnchorType) { return 9; }

  AnchorType anchorType = AnchorType::Left;
  engine::Ref<engine::Camera> mainCamera;
  float sizeX = 0.0f;
  float sizeY = 0.0f;
  float scale = 1.0f;
  glm::vec3 offset{0.0f};

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void LateUpdate() override;

  void ShowStart();
  void ShowStartGame();
};

}  // namespace game
