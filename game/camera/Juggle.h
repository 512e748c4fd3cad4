#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace game {

// A gentle bob up and down about where the object started, in game time.
class Juggle : public engine::Component {
 public:
  float speed = 3.0f;
  float amplitude = 0.3f;
  glm::vec3 startPos{0.0f};

  static void Register();

  void Start() override;
  void Update() override;
};

}  // namespace game
