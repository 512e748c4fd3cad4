#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

// Copies its whole object, at an offset from it, as a new root of the scene.
class DuplicateSelf : public engine::Component {
 public:
  glm::vec3 offset{0.0f};

  static void Register();

  void Duplicate();
};

}  // namespace game
