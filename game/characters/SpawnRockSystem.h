#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

// While switched on, drops one rock a frame from a random place along a line of points; each
// rock tumbles down under gravity, touching nothing, and is gone five seconds later.
class SpawnRockSystem : public engine::Component {
 public:
  bool isActive = false;
  engine::List<engine::Asset<engine::Sprite>> sprites;
  engine::List<engine::Ref<engine::GameObject>> points;

  static void Register();

  void Start() override;
  void Update() override;

  void SpawnObject();

 private:
  engine::Routine DestroyObject(engine::Ref<engine::GameObject> obj, float time);
  glm::vec3 Point(std::size_t i) const;
};

}  // namespace game
