#include "engine/audio/AudioClip.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (sampleRate_ <= 0) {
    throw std::invalid_argument("audio clip '" + name_ + "' has sample rate " +
                                std::to_string(sampleRate_) + "; it must be positive");
  }
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float seconds, float hz,
                                           int sampleRate) {
  // A bad rate makes no samples here and is refused by the constructor.
  const bool valid = seconds > 0.0f && sampleRate > 0;
  const double count = valid ? std::round(static_cast<double>(seconds) * sampleRate) : 0.0;
  std::vector<float> samples(static_cast<std::size_t>(count));
  const double step = 2.0 * std::numbers::pi * hz / sampleRate;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(std::sin(step * static_cast<double>(i)));
  }
  return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(samples));
}

float AudioClip::length() const {
  return static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

float AudioClip::SampleAt(double index, bool wrap) const {
  const std::size_t count = samples_.size();
  if (!(index >= 0.0) || index >= static_cast<double>(count)) return 0.0f;
  const auto first = static_cast<std::size_t>(index);
  const float t = static_cast<float>(index - static_cast<double>(first));
  const std::size_t second = first + 1;
  const float next = second < count ? samples_[second] : (wrap ? samples_[0] : 0.0f);
  return std::lerp(samples_[first], next, t);
}

}  // namespace engine
