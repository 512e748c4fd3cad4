#include "game/camera/Follow.h"

#include "engine/core/Registry.h"

namespace game {

void Follow::Register() {
  engine::Registry::Get()
      .Register<Follow>("Follow")
      .Field("player", &Follow::player)
      .Field("offset", &Follow::offset)
      .Field("distortionAmplitude", &Follow::distortionAmplitude)
      .Field("distortionSoftness", &Follow::distortionSoftness)
      .Field("origOffset", &Follow::origOffset)
      .Field("inertion", &Follow::inertion)
      .Field("topBorder", &Follow::topBorder)
      .Op("SetTarget", &Follow::SetTarget)
      .Op("SetInertion", &Follow::SetInertion)
      .Op("TopBorder", &Follow::TopBorder)
      .Op("Distortion", &Follow::Distortion)
      .Op("DistortionByTime", &Follow::DistortionByTime)
      .Op("StopDistortion", &Follow::StopDistortion);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Follow::Start() {}
void Follow::LateUpdate() {}
void Follow::SetTarget(engine::GameObject*) {}
void Follow::SetInertion(float) {}
void Follow::TopBorder(float) {}
void Follow::Distortion(bool) {}
void Follow::DistortionByTime(float) {}
void Follow::StopDistortion() {}

}  // namespace game
