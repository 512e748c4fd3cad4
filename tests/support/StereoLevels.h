#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace test_support {

struct Levels {
  float left = 0.0f;
  float right = 0.0f;
};

// The loudest sample of each side of interleaved stereo.
inline Levels PeakLevels(const std::vector<float>& stereo) {
  Levels peak;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    peak.left = std::max(peak.left, std::abs(stereo[i]));
    peak.right = std::max(peak.right, std::abs(stereo[i + 1]));
  }
  return peak;
}

}  // namespace test_support
