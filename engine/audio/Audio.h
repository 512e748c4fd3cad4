#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;

// One sound started by Play or PlayOneShot, at game time.
struct SoundStart {
  std::string clip;
  std::string objectPath;
  double time = 0.0;
};

// Plays the world's audio sources into the groups of its mixer, heard from the active listener.
// Sound runs in real time: sources move on by the unscaled frame time, so they play on at a
// time scale of 0.
//
// Everything here runs on the frame thread, Mix included; a sound device thread has to work
// from a copy.
class Audio : public WorldService {
 public:
  // Makes the game mixer and lists it among the world's assets as "GameMixer".
  explicit Audio(World& world);

  AudioMixer& mixer() { return *mixer_; }

  // After animation has moved objects, before drawing.
  int order() const override { return 200; }
  void LateFrame() override;

  // While paused, sources that do not ignore the pause hold where they are and are not heard.
  void SetListenerPause(bool paused) { listenerPause_ = paused; }
  bool listenerPause() const { return listenerPause_; }
  void StopAll();

  // The first listener that was enabled and still is; null if there is none.
  AudioListener* activeListener() const;
  // Volume times the gain of the source's mixer group times its distance attenuation. With no
  // listener, the positional part is heard at full gain.
  float EffectiveGain(const AudioSource& source) const;
  // Sources heard now: playing and not held by the listener pause.
  std::vector<const AudioSource*> PlayingSources() const;

  const std::vector<SoundStart>& soundStarts() const { return starts_; }
  void ClearSoundStarts() { starts_.clear(); }

  // Writes into out the next frames of mono sound at the sample rate: the sum of every voice
  // heard, at its gain, resampled from its clip's rate. It does not move the voices on;
  // LateFrame does that.
  void Mix(float* out, std::size_t frames, int sampleRate) const;

 private:
  friend class AudioListener;
  friend class AudioSource;

  void AddSource(AudioSource& source) { sources_.push_back(&source); }
  void RemoveSource(AudioSource& source);
  void AddListener(AudioListener& listener) { listeners_.push_back(&listener); }
  void RemoveListener(AudioListener& listener);
  void RecordStart(const AudioSource& source, const AudioClip& clip);
  bool Heard(const AudioSource& source) const;

  std::shared_ptr<AudioMixer> mixer_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // in the order they were enabled
  std::vector<SoundStart> starts_;
  bool listenerPause_ = false;
};

}  // namespace engine
