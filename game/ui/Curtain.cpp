#include "game/ui/Curtain.h"

#include "engine/core/Registry.h"

namespace game {

void Curtain::Register() {
  engine::Registry::Get()
      .Register<Curtain>("Curtain")
      .Field("speed", &Curtain::speed)
      .Field("plane_L", &Curtain::plane_L)
      .Field("plane_R", &Curtain::plane_R)
      .Field("cam", &Curtain::cam);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Curtain::OnEnable() {}
void Curtain::Start() {}
void Curtain::Update() {}

}  // namespace game
