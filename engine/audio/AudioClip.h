#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound the game can play: mono float samples at one sample rate. Clips are shared assets;
// sources only ever read them.
class AudioClip {
 public:
  // Throws std::invalid_argument for a sample rate that is not positive.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  // A full-scale sine, for tests and placeholder sounds.
  static std::shared_ptr<AudioClip> Tone(std::string name, float seconds, float hz,
                                         int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  // In seconds.
  float length() const;

  // The signal at a fractional sample index, straight between neighbouring samples. After the
  // last sample it fades to silence, or with wrap to the first sample; outside the clip it is
  // silence.
  float SampleAt(double index, bool wrap) const;

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};

}  // namespace engine
