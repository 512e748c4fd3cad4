#pragma once

#include <cmath>

namespace engine {

// At or below this a volume is silence, not just very quiet.
inline constexpr float kSilenceDb = -80.0f;

// Linear gain of a volume in decibels; NaN counts as silence too.
inline float DbToGain(float db) {
  if (!(db > kSilenceDb)) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

}  // namespace engine
