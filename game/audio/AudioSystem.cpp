#include "game/audio/AudioSystem.h"

#include "engine/core/Registry.h"

namespace game {

void AudioSystem::Register() {
  engine::Registry::Get()
      .Register<AudioSystem>("AudioSystem")
      .Field("mixer", &AudioSystem::mixer)
      .Field("clips", &AudioSystem::clips)
      .Field("audioSrc", &AudioSystem::audioSrc)
      .Op("PlaySound", static_cast<void (AudioSystem::*)(int)>(&AudioSystem::PlaySound))
      .Op("SetMixerSnapshot", &AudioSystem::SetMixerSnapshot);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void AudioSystem::Awake() {}
void AudioSystem::PlaySound(int) {}
void AudioSystem::PlaySound(const engine::Asset<engine::AudioClip>&, const glm::vec3&) {}
void AudioSystem::PlayClip(const engine::Asset<engine::AudioClip>&) {}
void AudioSystem::SetMixerSnapshot(std::string) {}

}  // namespace game
