#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

class Audio;
class AudioMixerGroup;

enum class AudioRolloffMode { Logarithmic, Linear };

// Plays one clip at a time, with one-shots layered on top, into a group of the world's mixer.
// It plays only while enabled in an active object; disabling it stops it.
class AudioSource : public Component {
 public:
  Asset<AudioClip> clip;
  float volume = 1.0f;  // clamped to 0..1 when mixed
  bool loop = false;
  // Plays the clip each time the source is enabled.
  bool playOnAwake = false;
  // A group of the world's mixer by name; empty means Master.
  std::string outputAudioMixerGroup;
  // 0: heard the same everywhere, 1: fully fades with distance from the listener.
  float spatialBlend = 0.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  // Kept for content; no Doppler shift or reverb is rendered.
  float dopplerLevel = 1.0f;
  float reverbZoneMix = 1.0f;
  // Plays on while the listener is paused (pause menu music and clicks).
  bool ignoreListenerPause = false;

  void OnEnable() override;
  void OnDisable() override;

  // Starts the clip from its beginning, cutting the one playing; one-shots carry on.
  void Play();
  // Layers a clip over whatever plays, without cutting it.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
  // Stops the clip and all one-shots.
  void Stop();
  void Pause();
  void UnPause();
  // True while the clip or a one-shot plays, also while the listener pause holds it.
  bool isPlaying() const;
  // Seconds into the clip; 0 when it is not playing.
  float time() const;

  void SetOutputGroup(const AudioMixerGroup* group);
  // The group named by outputAudioMixerGroup; Master when the name is empty or unknown.
  AudioMixerGroup& outputGroup() const;

  // The gain for a listener at this distance: the rolloff curve, blended by spatialBlend.
  float DistanceAttenuation(float distance) const;

 private:
  friend class Audio;

  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // seconds
    float volumeScale = 1.0f;
    bool main = false;  // the clip of Play, as opposed to a one-shot
    // Frames of it already handed to the sound device's stream; below 0 until the stream first
    // takes it, which then starts at the position.
    std::int64_t streamed = -1;
  };

  // Moves every voice on by real time and drops those that ran out.
  void Advance(double seconds);
  // Adds the next frames of every voice from where it is now into out, one channel for each
  // gain, interleaved.
  void Render(float* out, std::size_t frames, int sampleRate, std::span<const float> gains) const;
  // The same from where each voice's last stream block ended, moving that point on.
  void Stream(float* out, std::size_t frames, int sampleRate, std::span<const float> gains);
  // The stream's rate changed: each voice starts again from its position.
  void ForgetStreamed();
  void AddVoice(const Voice& v, double firstIndex, float* out, std::size_t frames, int sampleRate,
                std::span<const float> gains) const;
  bool CanStart(const char* what, const AudioClip* start);
  void StartVoice(Voice voice);
  float Rolloff(float distance) const;

  Audio* audio_ = nullptr;  // set while enabled
  List<Voice> voices_;
  bool paused_ = false;
  std::string warnedGroup_;
};

// The rolloff field takes the mode's name or its number.
template <>
struct FieldTraits<AudioRolloffMode> {
  static Value To(AudioRolloffMode mode);
  static AudioRolloffMode From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
