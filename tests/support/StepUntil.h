#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <source_location>

#include "engine/core/World.h"

namespace testing_support {

// Steps the world by frames of dt, at least one, until `done` holds after a frame, and gives the
// game time of that frame. When `seconds` worth of frames pass first, the test fails at the
// caller's line and nothing is given. The frames count, not the game clock, so a stopped clock
// cannot make it wait forever.
std::optional<float> StepUntil(engine::World& world, const std::function<bool()>& done,
                               double seconds, float dt,
                               std::source_location where = std::source_location::current());

// Steps frames of dt until `done` holds, while another thread (a web request) does the work:
// it yields a millisecond between frames and gives up, failing the test at the caller's line,
// once `limit` of real time has passed. False when it gave up.
bool StepUntilInRealTime(engine::World& world, const std::function<bool()>& done,
                         std::chrono::milliseconds limit, float dt = 0.02f,
                         std::source_location where = std::source_location::current());

}  // namespace testing_support
