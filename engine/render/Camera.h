#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

// An orthographic camera: it shows 2 x orthographicSize world units of height, and aspect
// times that in width, around its object's position.
class Camera : public Component {
 public:
  // How sprites are ordered for drawing: Orthographic (and Default) by their depth along the
  // view, far to near; Perspective by their distance from the camera's position, far to near.
  enum class SortMode { Default = 0, Perspective = 1, Orthographic = 2 };
  friend constexpr int EnumValueCount(SortMode) { return 3; }

  float orthographicSize = 5.0f;
  float aspect = 16.0f / 9.0f;
  float nearClipPlane = 0.3f;
  glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  SortMode sortMode = SortMode::Orthographic;

  static void Register();

  // Gives every camera of the world the shape of the picture on the screen it is drawn on (4:3
  // on a narrower screen, which shows it in a band), so that what reads the aspect sees the
  // view the player sees.
  static void FitToScreen(World& world, glm::ivec2 screen);
};

}  // namespace engine
