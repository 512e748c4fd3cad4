/*
 * Keeps an enabled listener in the Audio service's list; disabling copes with a world without that
 * service.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace engine {

void AudioListener::OnEnable() {
  world().Service<Audio>().AddListener(*this);
}

void AudioListener::OnDisable() {
  if (Audio* audio = world().FindService<Audio>()) audio->RemoveListener(*this);
}

}  // namespace engine
