/*
 * Holds a clip's samples and reads them at fractional positions. A clip is made from given
 * samples, or as a tone that keeps just its count and pitch until samples() or SampleAt calls
 * Synthesise. length() needs only the count, so asking for it makes no samples.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

namespace {

void CheckRate(const std::string& name, int sampleRate) {
  if (sampleRate <= 0) {
    throw std::invalid_argument("audio clip '" + name + "' has sample rate " +
                                std::to_string(sampleRate) + "; it must be positive");
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so count_ must stay declared
// before samples_, which empties the argument.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      count_(samples.size()),
      samples_(std::move(samples)) {
  CheckRate(name_, sampleRate_);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t count, float hz)
    : name_(std::move(name)), sampleRate_(sampleRate), count_(count), hz_(hz) {
  CheckRate(name_, sampleRate_);
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float seconds, float hz,
                                           int sampleRate) {
  // A bad rate makes no samples here and is refused by the constructor.
  const bool valid = seconds > 0.0f && sampleRate > 0;
  // Half a second at 44100 gives 22050 samples. A NaN or negative length gives an empty clip.
  const double count = valid ? std::round(static_cast<double>(seconds) * sampleRate) : 0.0;
  // The tone constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<AudioClip>(
      new AudioClip(std::move(name), sampleRate, static_cast<std::size_t>(count), hz));
}

// A level names many tones and plays few of them; each is made when something first reads it.
void AudioClip::Synthesise() const {
  // Readers on several threads may arrive first together; one makes the samples and the others
  // wait.
  std::call_once(made_, [this] {
    // Clips built from given samples already have their full count and leave here.
    if (samples_.size() == count_) return;
    samples_.resize(count_);
    // Radians per sample: 441 Hz at 44100 repeats every 100 samples.
    const double step = 2.0 * std::numbers::pi * hz_ / sampleRate_;
    for (std::size_t i = 0; i < count_; ++i) {
      samples_[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
    }
  });
}

const std::vector<float>& AudioClip::samples() const {
  Synthesise();
  return samples_;
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(count_) / sampleRate_);
}

float AudioClip::SampleAt(double index, bool wrap) const {
  Synthesise();
  const std::size_t count = samples_.size();
  // Written so that a NaN index also gives silence.
  if (!(index >= 0.0) || index >= static_cast<double>(count)) return 0.0f;
  const auto first = static_cast<std::size_t>(index);
  const float t = static_cast<float>(index - static_cast<double>(first));
  const std::size_t second = first + 1;
  // With samples 0.2 and 0.6, index 1.5 gives 0.4 when wrapping and 0.3 when not.
  const float next = second < count ? samples_[second] : (wrap ? samples_[0] : 0.0f);
  return std::lerp(samples_[first], next, t);
}

}  // namespace engine
