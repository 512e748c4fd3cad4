#pragma once

namespace engine {

// Registers Animator, SpriteRenderer and ParticleSystem; safe to call more than once.
void RegisterAnimRenderTypes();

}  // namespace engine
