#pragma once

#include "engine/core/Component.h"

namespace engine {
class Cloth;
}

namespace game {

// A sideways gust that swings to and fro, pushing the cloth on the same object.
class Wind : public engine::Component {
 public:
  float amplitude = 0.0f;
  float speed = 0.0f;
  engine::Ref<engine::Cloth> cloth;

  static void Register();

  void Start() override;
  void Update() override;
};

}  // namespace game
