#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/core/Ring.h"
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
// Everything here runs on the frame thread, the mixing included; a sound device thread has to
// work from a copy.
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

  // The latest sound starts, oldest first: at most kKeptStarts, so a long play keeps no more.
  const Ring<SoundStart>& soundStarts() const { return starts_; }
  static constexpr std::size_t kKeptStarts = 256;
  void ClearSoundStarts() { starts_.clear(); }

  // Writes into out the next frames of mono sound at the sample rate: the sum of every voice
  // heard, at its gain, resampled from its clip's rate. It does not move the voices on;
  // LateFrame does that.
  void Mix(float* out, std::size_t frames, int sampleRate) const;
  // The same in stereo, left and right interleaved (2 * frames floats). A positional source is
  // panned (at constant power) to the side of the listener it is on, fully at its max distance
  // to the side, as far as its spatial blend makes it positional; the rest is centred.
  void MixStereo(float* out, std::size_t frames, int sampleRate) const;
  // Each channel's share of the source's gain.
  std::array<float, 2> StereoGains(const AudioSource& source) const;

  // A sound device listens at the rate. From then on every LateFrame mixes the frame's own
  // length of stereo sound onto the stream's block before the voices move on, each voice from
  // where its last block ended: the device hears every sample once and in order, and a sound
  // started in a frame is in that frame's block.
  void OpenStream(int sampleRate);
  void CloseStream() { stream_.Close(); }
  AudioStream& stream() { return stream_; }

 private:
  friend class AudioListener;
  friend class AudioSource;

  void AddSource(AudioSource& source) { sources_.push_back(&source); }
  void RemoveSource(AudioSource& source);
  void AddListener(AudioListener& listener) { listeners_.push_back(&listener); }
  void RemoveListener(AudioListener& listener);
  void RecordStart(const AudioSource& source, const AudioClip& clip);
  bool Heard(const AudioSource& source) const;
  // Where the source is heard from, -1 (left) to 1 (right).
  float Pan(const AudioSource& source) const;
  void MixStreamBlock(double seconds);

  static constexpr std::size_t kUsualSources = 64;

  std::shared_ptr<AudioMixer> mixer_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;  // in the order they were enabled
  Ring<SoundStart> starts_{kKeptStarts};
  AudioStream stream_;
  bool listenerPause_ = false;
};

}  // namespace engine
