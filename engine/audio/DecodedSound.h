#pragma once

#include <vector>

namespace engine {

// A sound longer than this is a mistake in the content, not an effect or a loop.
inline constexpr double kLongestSoundSeconds = 600.0;
// The highest sample rate a sound file may have.
inline constexpr int kHighestSampleRate = 384000;

// A recorded sound read from a file's bytes, mixed down to one channel.
struct DecodedSound {
  int sampleRate = 0;
  std::vector<float> samples;
};

}  // namespace engine
