#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

// Record arithmetic that stops at the ends of its range instead of wrapping: a save file can
// hold any value, so a counter read from one may already sit at the limit.

inline void SaturatingIncrement(std::int32_t& counter) {
  if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

// Truncated toward zero like a plain conversion, but beyond the range it gives the nearer end
// and NaN gives 0.
inline std::int32_t SaturatingInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// A float sum that stays finite, so a save never holds an infinity in its place.
inline void SaturatingAdd(float& sum, float value) {
  constexpr float kMax = std::numeric_limits<float>::max();
  const float next = sum + value;
  if (!std::isnan(next)) sum = std::fmax(-kMax, std::fmin(next, kMax));
}

}  // namespace game
