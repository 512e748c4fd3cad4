/*
 * Pins down how a Curve turns its keys into a value at a given time. Most tests build a curve from
 * a list of points, a factory or repeated AddKey calls, then sample it with Evaluate and compare
 * against values worked out by hand. Keys() is read where the stored order, the count or the
 * derived tangents matter. Odd input gets its own checks: no keys, NaN times and two keys at one
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/Curve.h"

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(CurveTest, EmptyCurveIsZeroEverywhere) {
  const Curve curve;
  for (float t : {-1.0f, 0.0f, 0.5f, 2.0f}) EXPECT_EQ(curve.Evaluate(t), 0.0f) << t;
}

TEST(CurveTest, ClampsToEndValuesOutsideTheKeys) {
  const Curve curve({{0.2f, 3.0f}, {0.8f, -1.0f}});
  EXPECT_EQ(curve.Evaluate(-5.0f), 3.0f);
  EXPECT_EQ(curve.Evaluate(0.2f), 3.0f);
  EXPECT_EQ(curve.Evaluate(0.8f), -1.0f);
  EXPECT_EQ(curve.Evaluate(7.0f), -1.0f);
  // NaN compares false with every number, so a pair of plain range checks would let it through to
  // the interpolation. The rule is that it yields the first key's value.
  EXPECT_EQ(curve.Evaluate(kNaN), 3.0f);
}

TEST(CurveTest, ConstantIsFlat) {
  const Curve curve = Curve::Constant(4.5f);
  for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 9.0f}) EXPECT_EQ(curve.Evaluate(t), 4.5f) << t;
}

TEST(CurveTest, LinearIsAStraightLine) {
  const Curve curve = Curve::Linear(2.0f, 10.0f);
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
    EXPECT_FLOAT_EQ(curve.Evaluate(t), 2.0f + 8.0f * t) << t;
  }
  EXPECT_EQ(curve.Evaluate(0.5f), 6.0f);
}

TEST(CurveTest, PointsMakeAPiecewiseLinearCurve) {
  // Given out of order on purpose: keys are sorted by time.
  const Curve curve({{1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}});
  ASSERT_EQ(curve.Keys().size(), 3u);
  // Tangents of a curve built from points are the slopes of the neighbouring segments: (1 - 0) /
  // (0.5 - 0) = 2 coming in and (0 - 1) / (1 - 0.5) = -2 going out.
  EXPECT_EQ(curve.Keys()[1].inTangent, 2.0f);
  EXPECT_EQ(curve.Keys()[1].outTangent, -2.0f);

  struct Case {
    float t;
    float value;
  };
  for (const Case& c : {Case{0.125f, 0.25f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{0.6f, 0.8f},
                        Case{0.75f, 0.5f}, Case{0.9f, 0.2f}}) {
    // On the falling side the value is 1 - 2 * (t - 0.5), so t = 0.6 gives 0.8.
    EXPECT_NEAR(curve.Evaluate(c.t), c.value, 1e-6f) << c.t;
  }
}

TEST(CurveTest, HermiteUsesTheKeyTangents) {
  Curve curve;
  curve.AddKey({0.0f, 0.0f, 0.0f, 0.0f});
  curve.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
  // Flat tangents give smoothstep: 3t^2 - 2t^3.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);
  // By the same formula, 3 * 0.25 - 2 * 0.125 = 0.5.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
}

TEST(CurveTest, AddKeyKeepsKeysSortedAndRefusesNaNTime) {
  Curve curve;
  EXPECT_TRUE(curve.AddKey({0.7f, 1.0f}));
  EXPECT_TRUE(curve.AddKey({0.1f, 2.0f}));
  // A NaN time has no place in a sorted list, so AddKey returns false and stores nothing; the
  // count of 3 below confirms it.
  EXPECT_FALSE(curve.AddKey({kNaN, 3.0f}));
  EXPECT_TRUE(curve.AddKey({0.4f, 4.0f}));
  ASSERT_EQ(curve.Keys().size(), 3u);
  EXPECT_EQ(curve.Keys()[0].time, 0.1f);
  EXPECT_EQ(curve.Keys()[1].time, 0.4f);
  EXPECT_EQ(curve.Keys()[2].time, 0.7f);

  // The constructor has no result to return, so it drops the NaN point silently and joins the two
  // that remain.
  const Curve fromPoints({{kNaN, 1.0f}, {0.0f, 1.0f}, {1.0f, 2.0f}});
  EXPECT_EQ(fromPoints.Keys().size(), 2u);
  EXPECT_FLOAT_EQ(fromPoints.Evaluate(0.5f), 1.5f);
}

TEST(CurveTest, KeysAtTheSameTimeMakeAStep) {
  const Curve curve({{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
  EXPECT_EQ(curve.Evaluate(0.25f), 0.0f);
  EXPECT_EQ(curve.Evaluate(0.75f), 1.0f);
  // The two keys at 0.5 enclose a segment of zero width, where dividing by the width would give
  // infinity or NaN.
  for (float t = 0.0f; t <= 1.0f; t += 0.05f) EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;
}

}  // namespace
}  // namespace engine
