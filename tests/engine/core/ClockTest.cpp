/*
 * Checks that the world's clock keeps fixed steps and frame time together through stalls and
 * senseless frame lengths. A probe component counts its fixed steps and compares the time seen in
 * Update with that of the last FixedUpdate, while the tests drive the world with chosen frame
 * lengths and read the clock after them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::World;
using testing_support::Step;

namespace {

constexpr int kMaxSteps = engine::Clock::kMaxStepsPerFrame;

// Notes the game time seen in fixed steps and how far frame time ever drifts from it.
class TimeProbe : public engine::Component {
 public:
  int fixedSteps = 0;
  double lastFixedTime = 0.0;
  double worstDrift = 0.0;

  void FixedUpdate() override {
    ++fixedSteps;
    lastFixedTime = world().clock().preciseTime();
  }
  // Runs once a frame, when the clock shows frame time, and keeps the largest gap so that a brief
  // drift is not lost.
  void Update() override {
    worstDrift = std::max(worstDrift, std::abs(world().clock().preciseTime() - lastFixedTime));
  }
};

void RegisterTimeProbe() {
  // SetUp runs for each test in the same process, but the type is to be registered once.
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<TimeProbe>("TimeProbe"); });
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTimeProbe();
    probe = world.CreateObject("probe")->AddComponent<TimeProbe>();
  }

  World world;
  // Owned by the object in world; it is not to be deleted here.
  TimeProbe* probe = nullptr;
};

TEST_F(ClockTest, AHitchKeepsFixedTimeAndFrameTimeTogether) {
  const float step = world.clock().fixedDeltaTime;
  const float longest = kMaxSteps * step;
  Step(world, 10, 1.0f / 60.0f);
  const double before = world.clock().preciseTime();
  world.Frame(3 * longest);  // a stall, longer than a frame may count
  // The stall counts as a third of its length. Were just the steps capped and not the time, frame
  // time would run ahead by 2 * longest and worstDrift would show it.
  EXPECT_NEAR(world.clock().preciseTime() - before, longest, 1e-5);
  Step(world, 60, 1.0f / 60.0f);
  EXPECT_LE(probe->worstDrift, step + 1e-6);
}

struct AbsurdDelta : testing_support::NamedCase {
  float dt;
};

class AbsurdDeltaTest : public ClockTest, public ::testing::WithParamInterface<AbsurdDelta> {};

TEST_P(AbsurdDeltaTest, StepCountAndTimesStayDefined) {
  const float step = world.clock().fixedDeltaTime;
  world.Frame(GetParam().dt);
  const engine::Clock& clock = world.clock();
  EXPECT_GE(probe->fixedSteps, 0);
  // The probe starts at 0, so this is the number of steps from the one absurd frame.
  EXPECT_LE(probe->fixedSteps, kMaxSteps);
  EXPECT_TRUE(std::isfinite(clock.preciseTime()));
  EXPECT_TRUE(std::isfinite(clock.unscaledTime()));
  EXPECT_GE(clock.deltaTime(), 0.0f);
  EXPECT_LE(clock.deltaTime(), kMaxSteps * step + 1e-5f);

  // The clock goes on normally afterwards.
  const int stepsBefore = probe->fixedSteps;
  const double timeBefore = clock.preciseTime();
  world.Frame(2 * step);
  // Steps still owed from the absurd frame would show up here as more than two.
  EXPECT_EQ(probe->fixedSteps - stepsBefore, 2);
  EXPECT_NEAR(clock.preciseTime() - timeBefore, 2 * step, 1e-6);
}

// NaN needs its own case, since comparisons with it are false and it can slip through a limit that
// stops the infinities.
INSTANTIATE_TEST_SUITE_P(
    ClockTest, AbsurdDeltaTest,
    ::testing::Values(AbsurdDelta{"Huge", 1e30f},
                      AbsurdDelta{"Largest", std::numeric_limits<float>::max()},
                      AbsurdDelta{"Infinite", std::numeric_limits<float>::infinity()},
                      AbsurdDelta{"Negative", -1.0f},
                      AbsurdDelta{"MinusInfinite", -std::numeric_limits<float>::infinity()},
                      AbsurdDelta{"NotANumber", std::numeric_limits<float>::quiet_NaN()}),
    testing_support::CaseName());

}  // namespace
