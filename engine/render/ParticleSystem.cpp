#include "engine/render/ParticleSystem.h"

#include "engine/core/World.h"

namespace engine {

void ParticleSystem::Play() {
  startTime_ = world().clock().preciseTime();
  playing_ = true;
  ++playCount_;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

bool ParticleSystem::isPlaying() const {
  if (!playing_) return false;
  // Measured against the clock, so it does not matter when in the frame Play was called.
  return loop || playTime() < duration;
}

double ParticleSystem::playTime() const {
  return world().clock().preciseTime() - startTime_;
}

}  // namespace engine
