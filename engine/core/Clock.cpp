#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN and negative values count as 0; infinity is left for the caller's clamp.
float NonNegative(float value) {
  return value > 0.0f ? value : 0.0f;
}

}  // namespace

bool Clock::HasFixedSteps() const {
  return fixedDeltaTime > 0.0f && std::isfinite(fixedDeltaTime);
}

// Without fixed steps the clamp still holds frames to the default step's worth.
float Clock::MaxFrameDelta() const {
  return kMaxStepsPerFrame * (HasFixedSteps() ? fixedDeltaTime : kDefaultFixedDeltaTime);
}

void Clock::BeginFrame(float realDelta) {
  const float limit = MaxFrameDelta();
  realDelta = std::min(NonNegative(realDelta), limit);
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  unscaledTime_ += realDelta;
  deltaTime_ = std::min(NonNegative(realDelta * NonNegative(timeScale)), limit);
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

int Clock::TakeFixedSteps() {
  if (!HasFixedSteps()) {
    accumulator_ = 0.0;
    return 0;
  }
  // A small tolerance keeps 0.02 + 0.02 + ... from missing a step to rounding.
  const double step = fixedDeltaTime;
  const double due = std::floor((accumulator_ + 1e-9) / step);
  // Only a step made shorter mid-run can leave more than a frame's worth; it waits for later
  // frames instead of being dropped.
  const int steps = static_cast<int>(std::clamp(due, 0.0, double{kMaxStepsPerFrame}));
  accumulator_ = std::max(0.0, accumulator_ - steps * step);
  return steps;
}

void Clock::BeginFixedStep() {
  fixedTime_ += fixedDeltaTime;
  inFixedStep_ = true;
}

void Clock::EndFixedStep() {
  inFixedStep_ = false;
}

}  // namespace engine
