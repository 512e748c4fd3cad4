#include "tests/support/StepUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace testing_support {

std::optional<float> StepUntil(engine::World& world, const std::function<bool()>& done,
                               double seconds, float dt, std::source_location where) {
  // A little under the exact quotient, so that 0.2 s of 0.02 s frames is 10 frames, not 11.
  const long frames = std::max(1L, std::lround(std::ceil(seconds / dt - 1e-6)));
  for (long frame = 0; frame < frames; ++frame) {
    world.Frame(dt);
    if (done()) return world.clock().time();
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << "the condition did not hold within " << seconds << " s (" << frames << " frames of " << dt
      << " s)";
  return std::nullopt;
}

}  // namespace testing_support
