/*
 * Fills the registry with three component types under the names scene data uses for them. Each
 * chained call ties a string to a member pointer, so a string here has to change together with
 * whatever refers to it, while a C++ member can be renamed freely.
 */
#include "engine/render/RenderTypes.h"

#include <mutex>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Registry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterAnimRenderTypes() {
  // Concurrent first callers wait here until the one running the lambda has finished, so none
  // returns to a half-filled registry. If the lambda throws, the flag stays unset and the next
  // call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    Registry& registry = Registry::Get();
    registry.Register<Animator>("Animator")
        .Field("parameters", &Animator::parameters)
        .Field("speed", &Animator::speed)
        .Field("controller", &Animator::controller)
        .Needs(&Animator::ListNeeds)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger);
    registry.Register<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("size", &SpriteRenderer::size)
        .Field("drawMode", &SpriteRenderer::drawMode)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Setter("sprite", &SpriteRenderer::sprite);
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop);
  });
}

}  // namespace engine
