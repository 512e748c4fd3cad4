#include "game/camera/PostProcessingAnimation.h"

#include "engine/core/Registry.h"

namespace game {

void PostProcessingAnimation::Register() {
  engine::Registry::Get()
      .Register<PostProcessingAnimation>("PostProcessingAnimation")
      .Field("anim", &PostProcessingAnimation::anim)
      .Field("bloom", &PostProcessingAnimation::bloom)
      .Field("saturation", &PostProcessingAnimation::saturation)
      .Field("temperature", &PostProcessingAnimation::temperature)
      .Field("tint", &PostProcessingAnimation::tint)
      .Field("vignette", &PostProcessingAnimation::vignette)
      .Field("focus", &PostProcessingAnimation::focus)
      .Field("grain", &PostProcessingAnimation::grain)
      .Field("wasted", &PostProcessingAnimation::wasted)
      .Field("bufColor", &PostProcessingAnimation::bufColor)
      .Op("GameOver", &PostProcessingAnimation::GameOver)
      .Op("SetGrain", &PostProcessingAnimation::SetGrain)
      .Op("AddGrain", &PostProcessingAnimation::AddGrain)
      .Op("SetBlackBackground", &PostProcessingAnimation::SetBlackBackground)
      .Op("ReturnBackground", &PostProcessingAnimation::ReturnBackground)
      .Op("WastedSign", &PostProcessingAnimation::WastedSign)
      .Op("WastedSignHelper", &PostProcessingAnimation::WastedSignHelper);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void PostProcessingAnimation::Start() {}
void PostProcessingAnimation::Update() {}
void PostProcessingAnimation::GameOver() {}
void PostProcessingAnimation::SetGrain(float) {}
void PostProcessingAnimation::AddGrain(float) {}
void PostProcessingAnimation::SetBlackBackground() {}
void PostProcessingAnimation::ReturnBackground() {}
void PostProcessingAnimation::WastedSign() {}
void PostProcessingAnimation::WastedSignHelper() {}
void PostProcessingAnimation::CreateQuadFrom(engine::GameObject&, float, float) {}

}  // namespace game
