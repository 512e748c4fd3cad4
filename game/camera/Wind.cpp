/*
 * Drives the cloth's external acceleration from game time; Start must find a cloth or it throws,
 * while Update merely idles once the reference is empty.
 */
#include "game/camera/Wind.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/Cloth.h"

namespace game {

void Wind::Register() {
  engine::Registry::Get()
      .Register<Wind>("Wind")
      .Field("amplitude", &Wind::amplitude)
      .Field("speed", &Wind::speed)
      .Field("cloth", &Wind::cloth);
}

void Wind::Start() {
  auto* found = GetComponent<engine::Cloth>();
  if (!found) throw std::runtime_error("there is no cloth on the object to blow on");
  cloth = found->ref<engine::Cloth>();
}

void Wind::Update() {
  if (!cloth) return;
  const float t = world().clock().time();
  // Overwrites the value on each update: amplitude 2 swings it between -2 and 2 along x.
  cloth->externalAcceleration = glm::vec3(std::sin(t * speed) * amplitude, 0.0f, 0.0f);
}

}  // namespace game
