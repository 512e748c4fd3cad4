#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

void Clock::BeginFrame(float realDelta) {
  realDelta = std::max(realDelta, 0.0f);
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  unscaledTime_ += realDelta;
  deltaTime_ = realDelta * std::max(timeScale, 0.0f);
  time_ += deltaTime_;
  accumulator_ += deltaTime_;
}

int Clock::TakeFixedSteps(int maxSteps) {
  if (fixedDeltaTime <= 0.0f) return 0;
  // A small tolerance keeps 0.02 + 0.02 + ... from missing a step to rounding.
  const double step = fixedDeltaTime;
  int steps = static_cast<int>((accumulator_ + 1e-9) / step);
  if (steps > maxSteps) {
    accumulator_ = 0.0;
    return maxSteps;
  }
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
