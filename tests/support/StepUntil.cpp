/*
 * Both functions run the same loop: advance the world one frame, ask `done`, stop at the first
 * yes. They differ in what bounds it, a frame count fixed beforehand or a steady-clock deadline.
 * On giving up, each records a non-fatal failure and returns, so the calling test runs on and has
 * to look at the result.
 */
#include "tests/support/StepUntil.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace testing_support {

std::optional<float> StepUntil(engine::World& world, const std::function<bool()>& done,
                               double seconds, float dt, std::source_location where) {
  // A hair under the quotient, so that 0.2 s of 0.02 s frames is 10 frames although neither
  // number is exact in binary.
  const long frames = std::max(1L, std::lround(std::ceil(seconds / dt * (1.0 - 1e-6))));
  for (long frame = 0; frame < frames; ++frame) {
    world.Frame(dt);
    if (done()) return world.clock().time();
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << fmt::format(
      "the condition did not hold within {:g} s ({} frames of {:g} s)", seconds, frames, dt);
  return std::nullopt;
}

bool StepUntilInRealTime(engine::World& world, const std::function<bool()>& done,
                         std::chrono::milliseconds limit, float dt, std::source_location where) {
  // A limit of zero or less ends the loop before any frame, unlike StepUntil, which runs at least
  // one.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    world.Frame(dt);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << fmt::format("the condition did not hold within {} ms of real time", limit.count());
  return false;
}

}  // namespace testing_support
