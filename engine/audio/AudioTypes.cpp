/*
 * Binds string names to the audio components' fields and argument-free methods in the type
 * registry.
 */
#include "engine/audio/AudioTypes.h"

#include <mutex>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace engine {

void RegisterAudioTypes() {
  static std::once_flag once;
  // Threads that call at the same time wait here until the registration is complete, and if it
  // throws, the next call tries again.
  std::call_once(once, [] {
    Registry& registry = Registry::Get();
    // The strings are separate from the C++ names, so renaming a member leaves its registered name
    // unchanged. PlayOneShot, which takes arguments, is not among the operations.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("reverbZoneMix", &AudioSource::reverbZoneMix)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
    registry.Register<AudioListener>("AudioListener");
  });
}

}  // namespace engine
