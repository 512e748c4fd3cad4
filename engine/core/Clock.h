#pragma once

#include <cstdint>

namespace engine {

// The game clock. Game time and the scaled delta stand still while the time scale is 0.
class Clock {
 public:
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;

  // Game time: during fixed steps, the time of the step.
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  double preciseTime() const { return inFixedStep_ ? fixedTime_ : time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  void BeginFrame(float realDelta);
  // Fixed steps due in this frame, at most maxSteps; the rest of a long frame is dropped.
  int TakeFixedSteps(int maxSteps);
  void BeginFixedStep();
  void EndFixedStep();

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double accumulator_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  std::uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
