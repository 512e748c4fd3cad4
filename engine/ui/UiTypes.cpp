/*
 * Tells the registry which interface, clip and rendering components exist and which of their
 * members can be reached by name. Each entry ties a string to a member pointer, and scene text
 * picks a component by its "type" string and sets members through the keys of "fields". The
 * strings are therefore part of the scene format: a C++ member can be renamed freely, but changing
 * its string breaks scenes that use the old one.
 */
#include "engine/ui/UiTypes.h"

#include <mutex>

#include "engine/core/Registry.h"
#include "engine/render/ClipPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TypeButton.h"

namespace engine {

namespace {

// Has no guard of its own against running twice; it relies on being called inside the call_once
// below.
void RegisterPostProcessing() {
  Registry::Get()
      .Register<PostProcessing>("PostProcessing")
      .Field("bloomEnabled", &PostProcessing::bloomEnabled)
      .Field("bloomIntensity", &PostProcessing::bloomIntensity)
      .Field("colorGradingEnabled", &PostProcessing::colorGradingEnabled)
      .Field("saturation", &PostProcessing::saturation)
      .Field("temperature", &PostProcessing::temperature)
      .Field("tint", &PostProcessing::tint)
      .Field("vignetteEnabled", &PostProcessing::vignetteEnabled)
      .Field("vignetteIntensity", &PostProcessing::vignetteIntensity)
      .Field("depthOfFieldEnabled", &PostProcessing::depthOfFieldEnabled)
      .Field("focusDistance", &PostProcessing::focusDistance)
      .Field("grainEnabled", &PostProcessing::grainEnabled)
      .Field("grainIntensity", &PostProcessing::grainIntensity);
}

}  // namespace

void RegisterUiTypes() {
  static std::once_flag once;
  // Concurrent callers wait here until the first has finished, so all return with the types
  // registered. If a registration throws, the flag stays unset and the next call repeats the list
  // from Canvas.
  std::call_once(once, [] {
    Registry& registry = Registry::Get();
    registry.Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("pixelSize", &Canvas::pixelSize)
        .Field("sortingOrder", &Canvas::sortingOrder);
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("size", &RectTransform::size)
        .Field("pivot", &RectTransform::pivot);
    // Play and Stop are registered as operations, member functions found by name, beside the clips
    // data field.
    registry.Register<ClipPlayer>("ClipPlayer")
        .Field("clips", &ClipPlayer::clips)
        .Op("Play", &ClipPlayer::Play)
        .Op("Stop", &ClipPlayer::Stop);
    registry.Register<TypeButton>("TypeButton")
        .Field("text", &TypeButton::text)
        .Field("pressedTint", &TypeButton::pressedTint);
    registry.Register<FocusNavigator>("FocusNavigator")
        .Field("buttonType", &FocusNavigator::buttonType)
        .Field("backButton", &FocusNavigator::backButton)
        .Field("escapeGoesBack", &FocusNavigator::escapeGoesBack)
        .Field("outline", &FocusNavigator::outline)
        .Field("outlineMargin", &FocusNavigator::outlineMargin);
    RegisterPostProcessing();
    // Meshes and materials are made by code, so the renderer has no scene fields.
    registry.Register<MeshRenderer>("MeshRenderer");
  });
}

}  // namespace engine
