/*
 * Turns play requests into a list of voices and mixes those voices into interleaved buffers.
 * CanStart guards both ways of starting a sound, StartVoice adds the voice, and Advance drops it
 * once its clip has run out. Each voice keeps two clocks: position, in seconds, is moved by
 * Advance, and streamed, in device frames, by Stream. Render changes neither, so repeated calls
 * give the same block until Advance runs. Nothing can start before OnEnable has set audio_.
 */
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Quote.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::OnEnable() {
  audio_ = &world().Service<Audio>();
  audio_->AddSource(*this);
  if (playOnAwake) Play();
}

// Clearing audio_ last makes CanStart refuse every start until the source is enabled again.
void AudioSource::OnDisable() {
  Stop();
  if (audio_) audio_->RemoveSource(*this);
  audio_ = nullptr;
}

void AudioSource::Play() {
  // A refused start returns before the erase, so a clip already playing carries on.
  if (!CanStart("Play", clip.get())) return;
  std::erase_if(voices_, [](const Voice& v) { return v.main; });
  // The pause flag covers all voices, so starting the clip also resumes one-shots that were held.
  paused_ = false;
  StartVoice(Voice{clip.ptr, 0.0, 1.0f, true});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!CanStart("PlayOneShot", oneShot.get())) return;
  StartVoice(Voice{std::move(oneShot), 0.0, volumeScale, false});
}

void AudioSource::Stop() {
  voices_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  // With no voices there is nothing to hold, and a later one-shot must not start out paused.
  paused_ = !voices_.empty();
}

void AudioSource::UnPause() {
  paused_ = false;
}

bool AudioSource::isPlaying() const {
  return !voices_.empty() && !paused_;
}

float AudioSource::time() const {
  auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; });
  return it == voices_.end() ? 0.0f : static_cast<float>(it->position);
}

void AudioSource::SetOutputGroup(const AudioMixerGroup* group) {
  outputAudioMixerGroup = group ? group->name() : std::string();
}

AudioMixerGroup& AudioSource::outputGroup() const {
  AudioMixer& mixer = world().Service<Audio>().mixer();
  AudioMixerGroup* group =
      outputAudioMixerGroup.empty() ? nullptr : mixer.FindGroup(outputAudioMixerGroup);
  return group ? *group : *mixer.FindGroup("Master");
}

float AudioSource::DistanceAttenuation(float distance) const {
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  return (1.0f - blend) + blend * Rolloff(distance);
}

float AudioSource::Rolloff(float distance) const {
  if (distance <= minDistance) return 1.0f;
  // With minDistance 1, a distance of 4 gives 0.25. This curve ignores maxDistance and never quite
  // reaches 0 for a positive minDistance.
  if (rolloffMode == AudioRolloffMode::Logarithmic) return std::max(0.0f, minDistance / distance);
  if (distance >= maxDistance) return 0.0f;
  // The distance lies strictly between the two limits here, so the divisor is above 0. With limits
  // 1 and 500, a distance of 250.5 gives 0.5.
  return (maxDistance - distance) / (maxDistance - minDistance);
}

bool AudioSource::CanStart(const char* what, const AudioClip* start) {
  const char* problem = !audio_  ? "the source is disabled or its object inactive"
                        : !start ? "there is no clip"
                                 : nullptr;
  if (problem) {
    world().log().Write(fmt::format("AudioSource.{} on '{}' plays nothing: {}", what,
                                    gameObject().Path(), problem));
    return false;
  }
  const std::string& group = outputAudioMixerGroup;
  // Remembering the last missing name keeps a sound that is played often from logging the same
  // warning each time.
  if (!group.empty() && group != warnedGroup_ &&
      !world().Service<Audio>().mixer().FindGroup(group)) {
    warnedGroup_ = group;
    world().log().Write(
        fmt::format("AudioSource on '{}': the mixer has no group '{}'; it plays through Master",
                    gameObject().Path(), group));
  }
  return true;
}

// Uses audio_ unchecked, so CanStart must have passed first. The start is recorded before the
// move, which empties voice.clip.
void AudioSource::StartVoice(Voice voice) {
  audio_->RecordStart(*this, *voice.clip);
  voices_.push_back(std::move(voice));
}

void AudioSource::Advance(double seconds) {
  if (paused_) return;
  std::erase_if(voices_, [&](Voice& v) {
    v.position += seconds;
    const double length = v.clip->length();
    if (v.position < length) return false;
    // A looping clip of no length is dropped too, since fmod by 0 would make the position NaN.
    // Otherwise the overshoot is kept: a 1 s loop at 0.9 s moved on by 0.25 s lands at 0.15 s.
    if (!(v.main && loop && length > 0.0)) return true;
    v.position = std::fmod(v.position, length);
    return false;
  });
}

void AudioSource::Render(float* out, std::size_t frames, int sampleRate,
                         std::span<const float> gains) const {
  for (const Voice& v : voices_) {
    AddVoice(v, v.position * v.clip->sampleRate(), out, frames, sampleRate, gains);
  }
}

void AudioSource::Stream(float* out, std::size_t frames, int sampleRate,
                         std::span<const float> gains) {
  for (Voice& v : voices_) {
    // Only the first block takes its start from position. Later ones continue from the frame
    // count, so blocks join exactly even when Advance moves by uneven steps.
    if (v.streamed < 0) v.streamed = std::llround(v.position * sampleRate);
    // Device frames become clip samples here: frame 480 at 48000 Hz is sample 240 of a 24000 Hz
    // clip.
    const double first = static_cast<double>(v.streamed) * v.clip->sampleRate() / sampleRate;
    AddVoice(v, first, out, frames, sampleRate, gains);
    v.streamed += static_cast<std::int64_t>(frames);
  }
}

void AudioSource::ForgetStreamed() {
  for (Voice& v : voices_) v.streamed = -1;
}

void AudioSource::AddVoice(const Voice& v, double firstIndex, float* out, std::size_t frames,
                           int sampleRate, std::span<const float> gains) const {
  const AudioClip& c = *v.clip;
  const bool wrap = v.main && loop;
  const auto count = static_cast<double>(c.samples().size());
  // A 22050 Hz clip on a 44100 Hz device moves half a sample per frame, which keeps its pitch.
  const double step = static_cast<double>(c.sampleRate()) / sampleRate;
  const std::size_t channels = gains.size();
  double index = firstIndex;
  for (std::size_t i = 0; i < frames; ++i, index += step) {
    if (index >= count) {
      if (!wrap || count == 0.0) break;
      // Stream's counter is not wrapped when a clip loops, so the first index can be many clip
      // lengths in; fmod brings it back in one step.
      index = std::fmod(index, count);
    }
    const float sample = v.volumeScale * c.SampleAt(index, wrap);
    for (std::size_t ch = 0; ch < channels; ++ch) out[i * channels + ch] += gains[ch] * sample;
  }
}

Value FieldTraits<AudioRolloffMode>::To(AudioRolloffMode mode) {
  return Value(mode == AudioRolloffMode::Linear ? "Linear" : "Logarithmic");
}

// Accepts exact values only: another spelling or a number such as 0.5 throws FieldError rather
// than falling back to a default.
AudioRolloffMode FieldTraits<AudioRolloffMode>::From(const Value& v, const LoadContext&) {
  if (v.Is<std::string>()) {
    if (v.AsString() == "Linear") return AudioRolloffMode::Linear;
    if (v.AsString() == "Logarithmic") return AudioRolloffMode::Logarithmic;
    throw FieldError("expected \"Linear\" or \"Logarithmic\", got " + Quote(v.AsString()));
  }
  const double n = v.AsNumber();
  if (n == 0.0) return AudioRolloffMode::Logarithmic;
  if (n == 1.0) return AudioRolloffMode::Linear;
  throw FieldError(fmt::format("expected a rolloff mode 0 (Logarithmic) or 1 (Linear), got {}", n));
}

}  // namespace engine
