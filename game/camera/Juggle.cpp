#include "game/camera/Juggle.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

void Juggle::Register() {
  engine::Registry::Get()
      .Register<Juggle>("Juggle")
      .Field("speed", &Juggle::speed)
      .Field("amplitude", &Juggle::amplitude)
      .Field("startPos", &Juggle::startPos);
}

void Juggle::Start() {
  startPos = transform().position();
}

// The amplitude is peak to peak, so the swing is half of it either way.
void Juggle::Update() {
  const float t = world().clock().time();
  transform().SetPosition(startPos + glm::vec3(0.0f, std::sin(t * speed) * amplitude * 0.5f, 0.0f));
}

}  // namespace game
