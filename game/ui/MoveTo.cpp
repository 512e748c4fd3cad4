#include "game/ui/MoveTo.h"

#include "engine/core/Registry.h"

namespace game {

void MoveTo::Register() {
  engine::Registry::Get()
      .Register<MoveTo>("MoveTo")
      .Field("direction", &MoveTo::direction)
      .Field("speed", &MoveTo::speed)
      .Field("isLoadingScreen", &MoveTo::isLoadingScreen)
      .Op("Destroy", &MoveTo::Destroy);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void MoveTo::Start() {}
void MoveTo::Update() {}
void MoveTo::Destroy() {}

}  // namespace game
