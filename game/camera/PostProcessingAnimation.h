#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/ClipPlayer.h"
#include "engine/render/PostProcessing.h"

namespace engine {
class Camera;
}

namespace game {

// The level camera's game-over sequence (effects, zoom punch, the sign and its band, the death
// ad, the buttons), film grain, and a switch of the background to black and back.
class PostProcessingAnimation : public engine::Component {
 public:
  engine::Ref<engine::ClipPlayer> anim;
  float bloom = 0.0f;
  float saturation = 0.0f;
  float temperature = -35.0f;
  float tint = 0.0f;
  float vignette = 0.2f;
  float focus = 20.0f;
  float grain = 0.0f;
  engine::Ref<engine::GameObject> wasted;
  // The effect layers of the camera's stack; empty when the camera has none.
  engine::Ref<engine::PostProcessing> bloomLayer;
  engine::Ref<engine::PostProcessing> colorGradingLayer;
  engine::Ref<engine::PostProcessing> vignetteLayer;
  engine::Ref<engine::PostProcessing> depthOfFieldLayer;
  engine::Ref<engine::PostProcessing> grainLayer;
  glm::vec4 bufColor{0.0f};

  static void Register();

  void Start() override;
  void Needs(engine::SceneNeeds& needs) const;
  void Update() override;

  void GameOver();
  void SetGrain(float f);
  void AddGrain(float f);
  void SetBlackBackground();
  void ReturnBackground();
  void WastedSign();
  void WastedSignHelper();

  static void CreateQuadFrom(engine::GameObject& quad, float width, float height);

 private:
  engine::Routine SizeAnimation();
  void CopyClipValues();
  void PlayClip();
  engine::Camera& RequireCamera() const;
  engine::GameObject& RequireWasted() const;
};

}  // namespace game
