/*
 * Runs the game-over show on the object that carries the camera. GameOver switches effects on,
 * starts the first clip and the zoom, and schedules WastedSign, which lays a band across the view,
 * shows the sign, requests the ad and schedules WastedSignHelper for the buttons. With the two
 * delays of 2.25 and 4 seconds, the buttons come about 6.25 seconds after the game over. Meanwhile
 * Update carries this component's effect fields over to the post-processing stack, which Start
 * must have looked up first.
 */
#include "game/camera/PostProcessingAnimation.h"

#include <array>
#include <glm/common.hpp>
#include <memory>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/services/AdBridge.h"

namespace game {

namespace {

// Seconds from the game over to the sign, and from the sign to its buttons.
constexpr float kSignDelay = 2.25f;
constexpr float kButtonsDelay = 4.0f;
// Needs and WastedSignHelper both look these children up by name under the sign, so renaming a
// button in the scene means changing it here too.
constexpr std::array<const char*, 2> kSignButtons = {"ReloadB (1)", "MenuB (1)"};

engine::GameObject& RequireChild(engine::GameObject& parent, const char* name) {
  engine::GameObject* child = parent.FindChild(name);
  if (!child) {
    throw std::runtime_error("'" + parent.Path() + "' has no child \"" + name + "\"");
  }
  return *child;
}

}  // namespace

void PostProcessingAnimation::Register() {
  // Invoke is given "WastedSign" and "WastedSignHelper" as plain strings, so the compiler will not
  // notice if they stop matching the names registered here.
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
      .Op("WastedSignHelper", &PostProcessingAnimation::WastedSignHelper)
      .Needs(&PostProcessingAnimation::Needs);
}

void PostProcessingAnimation::Start() {
  auto* player = GetComponent<engine::ClipPlayer>();
  // A missing clip player is accepted here and in Update; PlayClip is where it becomes an error.
  anim = player ? player->ref<engine::ClipPlayer>() : engine::Ref<engine::ClipPlayer>();
  // One stack holds every effect; without it all layers stay empty and are skipped.
  auto* stack = GetComponent<engine::PostProcessing>();
  const auto layer =
      stack ? stack->ref<engine::PostProcessing>() : engine::Ref<engine::PostProcessing>();
  bloomLayer = layer;
  colorGradingLayer = layer;
  vignetteLayer = layer;
  depthOfFieldLayer = layer;
  grainLayer = layer;
}

void PostProcessingAnimation::Update() {
  // The fields reach the layers only while the clip plays. Before that the stack keeps its own
  // settings, and afterwards it keeps the last values copied.
  if (anim && anim->isPlaying()) CopyClipValues();
  // Grain is written every frame, clip or not, because SetGrain and AddGrain change only the field
  // and rely on this line to show it.
  if (grainLayer) grainLayer->grainIntensity = grain;
}

void PostProcessingAnimation::CopyClipValues() {
  if (bloomLayer) bloomLayer->bloomIntensity = bloom;
  if (colorGradingLayer) {
    colorGradingLayer->saturation = saturation;
    colorGradingLayer->temperature = temperature;
    colorGradingLayer->tint = tint;
  }
  if (vignetteLayer) vignetteLayer->vignetteIntensity = vignette;
  if (depthOfFieldLayer) depthOfFieldLayer->focusDistance = focus;
}

void PostProcessingAnimation::GameOver() {
  if (bloomLayer) bloomLayer->bloomEnabled = true;
  if (colorGradingLayer) colorGradingLayer->colorGradingEnabled = true;
  if (depthOfFieldLayer) depthOfFieldLayer->depthOfFieldEnabled = true;
  // PlayClip throws when there is no player or no clip, and then neither the zoom nor the sign is
  // started.
  PlayClip();
  StartRoutine(SizeAnimation());
  Invoke("WastedSign", kSignDelay);
}

void PostProcessingAnimation::PlayClip() {
  if (!anim) throw std::runtime_error("'" + gameObject().Path() + "' has no clip player");
  if (anim->clips.empty()) {
    throw std::runtime_error("the clip player of '" + gameObject().Path() + "' has no clip");
  }
  anim->Play(anim->clips.front().name);
}

void PostProcessingAnimation::SetGrain(float f) {
  grain = f;
}

void PostProcessingAnimation::AddGrain(float f) {
  // The sum is not clamped; a negative amount lowers the grain.
  grain += f;
}

void PostProcessingAnimation::SetBlackBackground() {
  engine::Camera& camera = RequireCamera();
  // There is room for one saved colour, so calls should alternate with ReturnBackground: a second
  // call in a row would save black as the colour to return to.
  bufColor = camera.backgroundColor;
  camera.backgroundColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
}

void PostProcessingAnimation::ReturnBackground() {
  RequireCamera().backgroundColor = bufColor;
}

void PostProcessingAnimation::WastedSign() {
  const engine::Camera& camera = RequireCamera();
  // The orthographic size is half the view's height, and times the aspect it is half the width.
  // With s = 5 and r = 1.6 the view is 16 by 10 and the band 32 by 2.5. Placed at x = -8 and y =
  // -1.25 from the camera, it is centred vertically and runs on past the right edge.
  const float s = camera.orthographicSize;
  const float r = camera.aspect;
  engine::GameObject* band = world().CreateObject("Band");
  CreateQuadFrom(*band, 4.0f * s * r, 0.5f * s);
  // Lower-left corner on the left screen edge, just beyond the near plane: drawn over the level.
  band->transform().SetPosition(transform().position() +
                                glm::vec3(-s * r, -0.25f * s, camera.nearClipPlane + 0.1f));
  RequireWasted().SetActive(true);
  world().Service<engine::AdBridge>().RequestDeathAd();
  Invoke("WastedSignHelper", kButtonsDelay);
}

void PostProcessingAnimation::Needs(engine::SceneNeeds& needs) const {
  // Without a sign there is no parent to name the buttons under. RequireWasted still throws if the
  // sequence gets that far.
  if (!wasted) return;
  for (const char* button : kSignButtons) needs.Child(*wasted, button);
}

void PostProcessingAnimation::WastedSignHelper() {
  engine::GameObject& sign = RequireWasted();
  for (const char* button : kSignButtons) RequireChild(sign, button).SetActive(true);
}

void PostProcessingAnimation::CreateQuadFrom(engine::GameObject& quad, float width, float height) {
  const engine::Shader* shader = engine::Shader::Find("Standard");
  if (!shader) throw std::runtime_error("there is no shader \"Standard\"");
  auto* renderer = quad.AddComponent<engine::MeshRenderer>();
  // Each quad gets a material of its own, so changing one does not affect another.
  renderer->material = std::make_shared<engine::Material>(*shader);

  auto mesh = std::make_shared<engine::Mesh>();
  // The order is lower left, lower right, upper left, upper right. The origin is the lower-left
  // corner, which WastedSign counts on when it places the band.
  mesh->SetVertices(
      {{0.0f, 0.0f, 0.0f}, {width, 0.0f, 0.0f}, {0.0f, height, 0.0f}, {width, height, 0.0f}});
  // Both triangles run clockwise as seen from the camera's side; reversing the order of one would
  // turn it to face away.
  mesh->SetTriangles({0, 2, 1, 2, 3, 1});
  // Facing the camera, which looks along +z.
  mesh->SetNormals(
      {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}});
  mesh->SetUv({{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}});
  renderer->mesh = std::move(mesh);
}

engine::Routine PostProcessingAnimation::SizeAnimation() {
  // The size is read before the first change, since every later step is a share of it. For a size
  // of 10 the view jumps to 9, widens to 9.5 halfway and nearly 10 at the end of the sign delay,
  // then snaps to 8 and stays there.
  const float origSize = RequireCamera().orthographicSize;
  float i = 0.0f;
  RequireCamera().orthographicSize = 0.9f * origSize;
  while (true) {
    co_await engine::NextFrame{};
    i += world().clock().deltaTime() / kSignDelay;
    // Leaving before the mix keeps the size from overshooting the original on a long last frame.
    if (i > 1.0f) break;
    // The camera is looked up again after each wait, because a reference held across frames could
    // outlive the component.
    RequireCamera().orthographicSize = glm::mix(0.9f * origSize, origSize, i);
  }
  RequireCamera().orthographicSize = 0.8f * origSize;
}

engine::Camera& PostProcessingAnimation::RequireCamera() const {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) throw std::runtime_error("'" + gameObject().Path() + "' has no Camera");
  return *camera;
}

engine::GameObject& PostProcessingAnimation::RequireWasted() const {
  if (!wasted)
    throw std::runtime_error("no game-over sign is set on '" + gameObject().Path() + "'");
  return *wasted;
}

}  // namespace game
