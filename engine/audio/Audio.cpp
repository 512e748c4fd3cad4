/*
 * Keeps the world's sources and listeners and turns the sources into samples, on request through
 * Mix and MixStereo or frame by frame onto an open stream. LateFrame drives it: the stream's block
 * is mixed, the sources advance, and the mixer then ducks and updates from the groups marked as
 * heard. Heard decides in every path which sources count, EffectiveGain gives their level, and
 * StereoGains spreads it by Pan. The lists hold plain pointers, so a source or listener must be
 * removed before it is destroyed.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Scenes name the mixer before any sound plays, so every world has it from the start.
[[maybe_unused]] const bool kMadeWithEveryWorld =
    World::MakeWithEveryWorld([](World& w) { w.Service<Audio>(); });

}  // namespace

Audio::Audio(World& world)
    : WorldService(world), mixer_(std::make_shared<AudioMixer>(AudioMixer::MakeGameMixer())) {
  // The asset list and this service share the one mixer, so changes made through either are heard.
  world.assets().Add<AudioMixer>("GameMixer", mixer_);
  // Room for a level's sources, so that sources coming and going (a bird and its replacement)
  // do not grow the list while the level plays.
  sources_.reserve(kUsualSources);
}

void Audio::LateFrame() {
  const double dt = world().clock().unscaledDeltaTime();
  if (stream_.isOpen()) MixStreamBlock(dt);
  for (AudioSource* source : sources_) {
    if (!listenerPause_ || source->ignoreListenerPause) source->Advance(dt);
    // Asked after Advance, so a source that stopped playing there no longer marks its group. All
    // marks are made before ducking runs.
    if (Heard(*source)) mixer_->MarkHeard(source->outputGroup());
  }
  mixer_->UpdateDucking(static_cast<float>(dt));
  // Gets scaled game time, unlike the sources and the ducking, which run on unscaled time.
  mixer_->Update(world().clock().deltaTime());
}

void Audio::StopAll() {
  for (AudioSource* source : sources_) source->Stop();
}

AudioListener* Audio::activeListener() const {
  return listeners_.empty() ? nullptr : listeners_.front();
}

float Audio::EffectiveGain(const AudioSource& source) const {
  // For example, a volume of 1.5 counts as 1; with a group gain of 0.5 and an attenuation of 0.5
  // the result is 0.25.
  const float volume = std::clamp(source.volume, 0.0f, 1.0f);
  const AudioListener* listener = activeListener();
  const float distance =
      listener ? glm::distance(source.transform().position(), listener->transform().position())
               : 0.0f;
  const float attenuation = listener ? source.DistanceAttenuation(distance) : 1.0f;
  return volume * source.outputGroup().EffectiveGain() * attenuation;
}

std::vector<const AudioSource*> Audio::PlayingSources() const {
  std::vector<const AudioSource*> playing;
  for (const AudioSource* source : sources_) {
    if (Heard(*source)) playing.push_back(source);
  }
  return playing;
}

void Audio::Mix(float* out, std::size_t frames, int sampleRate) const {
  // Cleared before the rate is checked, so a rate of 0 or less gives silence, not leftover data.
  std::fill(out, out + frames, 0.0f);
  if (sampleRate <= 0) return;
  for (const AudioSource* source : sources_) {
    if (!Heard(*source)) continue;
    const float gain = EffectiveGain(*source);
    if (gain > 0.0f) source->Render(out, frames, sampleRate, std::span(&gain, 1));
  }
}

void Audio::MixStereo(float* out, std::size_t frames, int sampleRate) const {
  std::fill(out, out + 2 * frames, 0.0f);
  if (sampleRate <= 0) return;
  for (const AudioSource* source : sources_) {
    if (!Heard(*source)) continue;
    const std::array<float, 2> gains = StereoGains(*source);
    if (gains[0] > 0.0f || gains[1] > 0.0f) source->Render(out, frames, sampleRate, gains);
  }
}

std::array<float, 2> Audio::StereoGains(const AudioSource& source) const {
  const float gain = EffectiveGain(source);
  // Maps a pan of -1 to 1 onto 0 to a quarter turn. Hard left gives (gain, 0), the centre about
  // 0.707 of the gain on each side, so the squares of both channels always add up to the gain
  // squared.
  const float angle = (Pan(source) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  return {gain * std::cos(angle), gain * std::sin(angle)};
}

void Audio::OpenStream(int sampleRate) {
  stream_.Open(sampleRate);
  for (AudioSource* source : sources_) source->ForgetStreamed();
}

// Shifts later entries down, so it must not run inside a loop over sources_.
void Audio::RemoveSource(AudioSource& source) {
  std::erase(sources_, &source);
}

// The others keep their order, so when the active listener goes, the one enabled next after it
// takes over.
void Audio::RemoveListener(AudioListener& listener) {
  std::erase(listeners_, &listener);
}

// The first start makes every record with room for the usual name and path, so that records
// keep off the heap from then on.
void Audio::RecordStart(const AudioSource& source, const AudioClip& clip) {
  constexpr std::size_t kUsualText = 64;
  if (starts_.empty()) {
    starts_.MakeSlots([](SoundStart& s) {
      s.clip.reserve(kUsualText);
      s.objectPath.reserve(kUsualText);
    });
  }
  // All three fields are written below, so nothing of an older start remains if the slot was used
  // before.
  SoundStart& start = starts_.Push();
  start.clip = clip.name();
  source.gameObject().WritePath(start.objectPath);
  start.time = world().clock().preciseTime();
}

bool Audio::Heard(const AudioSource& source) const {
  return source.isPlaying() && (!listenerPause_ || source.ignoreListenerPause);
}

float Audio::Pan(const AudioSource& source) const {
  const AudioListener* listener = activeListener();
  if (!listener) return 0.0f;
  // Only the x axis counts. With a max distance of 10, a source 5 to the right pans to 0.5, or
  // 0.25 at a spatial blend of 0.5.
  const float right = source.transform().position().x - listener->transform().position().x;
  // Avoids dividing by 0 when there is no max distance; nearly any sideways offset then pans
  // fully.
  const float width = source.maxDistance > 0.0f ? source.maxDistance : 1e-6f;
  return std::clamp(source.spatialBlend, 0.0f, 1.0f) * std::clamp(right / width, -1.0f, 1.0f);
}

void Audio::MixStreamBlock(double seconds) {
  const std::size_t frames = stream_.FramesFor(seconds);
  // A very short frame may give no whole sample.
  if (frames == 0) return;
  float* out = stream_.Extend(frames).data();
  for (AudioSource* source : sources_) {
    if (!Heard(*source)) continue;
    // Called even at zero gain, unlike in MixStereo, since each voice goes on from where its last
    // block ended.
    source->Stream(out, frames, stream_.sampleRate(), StereoGains(*source));
  }
}

}  // namespace engine
