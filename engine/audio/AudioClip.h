#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound the game can play: mono float samples at one sample rate. Clips are shared assets;
// sources only ever read them.
class AudioClip {
 public:
  // Throws std::invalid_argument for a sample rate that is not positive.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  // A full-scale sine, for tests and placeholder sounds. Its samples are made on first use.
  static std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float hz,
                                         int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const;
  // In seconds.
  float length() const;

  // The signal at a fractional sample index, straight between neighbouring samples. After the
  // last sample it fades to silence, or with wrap to the first sample; outside the clip it is
  // silence.
  float SampleAt(double index, bool wrap) const;

 private:
  AudioClip(std::string name, int sampleRate, std::size_t count, float hz);
  void Synthesise() const;

  std::string name_;
  int sampleRate_;
  std::size_t count_;
  float hz_ = 0.0f;  // of a tone whose samples are not made yet
  mutable std::once_flag made_;
  mutable std::vector<float> samples_;
};

}  // namespace engine
