#include "game/audio/ControlSpatial.h"

#include "engine/core/Registry.h"

namespace game {

void ControlSpatial::Register() {
  engine::Registry::Get()
      .Register<ControlSpatial>("ControlSpatial")
      .Field("minDistanse", &ControlSpatial::minDistanse)
      .Field("maxDistanse", &ControlSpatial::maxDistanse)
      .Field("ignoredPause", &ControlSpatial::ignoredPause)
      .Field("coef", &ControlSpatial::coef)
      .Field("player", &ControlSpatial::player)
      .Field("a", &ControlSpatial::a)
      .Op("SetTarget", &ControlSpatial::SetTarget);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void ControlSpatial::Start() {}
void ControlSpatial::Update() {}
void ControlSpatial::SetTarget(engine::GameObject*) {}

}  // namespace game
