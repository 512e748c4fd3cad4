#pragma once

#include <cstdint>

namespace engine {

// The game clock. Game time and the scaled delta stand still while the time scale is 0.
class Clock {
 public:
  // A longer frame (a stall, a debugger) counts as this many fixed steps, for game time and
  // fixed time alike, so the two never drift apart. One second at the default step: tests and
  // batch runs step with exact deltas of up to a second.
  static constexpr int kMaxStepsPerFrame = 50;
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  float timeScale = 1.0f;
  float fixedDeltaTime = kDefaultFixedDeltaTime;

  // Game time: during fixed steps, the time of the step.
  float time() const { return static_cast<float>(inFixedStep_ ? fixedTime_ : time_); }
  double preciseTime() const { return inFixedStep_ ? fixedTime_ : time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // A delta that is not a number or below 0 counts as 0; a long one is clamped.
  void BeginFrame(float realDelta);
  // Fixed steps due in this frame.
  int TakeFixedSteps();
  void BeginFixedStep();
  void EndFixedStep();

 private:
  bool HasFixedSteps() const;
  float MaxFrameDelta() const;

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
