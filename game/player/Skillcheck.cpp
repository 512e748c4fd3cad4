#include "game/player/Skillcheck.h"

#include "engine/core/Registry.h"

namespace game {

void Skillcheck::Register() {
  engine::Registry::Get()
      .Register<Skillcheck>("Skillcheck")
      .Field("startAngle", &Skillcheck::startAngle)
      .Field("endAngle", &Skillcheck::endAngle)
      .Field("cursor", &Skillcheck::cursor)
      .Field("bar", &Skillcheck::bar)
      .Field("idealAngle", &Skillcheck::idealAngle)
      .Field("curAngle", &Skillcheck::curAngle)
      .Field("offset", &Skillcheck::offset)
      .Field("player", &Skillcheck::player)
      .Field("allowance", &Skillcheck::allowance)
      .Field("rotateSpeed", &Skillcheck::rotateSpeed)
      .Field("greatZone", &Skillcheck::greatZone)
      .Field("goodZone", &Skillcheck::goodZone)
      .Op("Interact", &Skillcheck::Interact);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Skillcheck::Start() {}
void Skillcheck::Update() {}
void Skillcheck::Interact() {}

}  // namespace game
