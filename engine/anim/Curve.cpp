/*
 * Builds keyframe curves and evaluates them. Keys enter through AddKey or are listed in time order
 * by the factories, so keys_ stays sorted; Evaluate depends on that for its binary search, then
 * lets Hermite blend the two keys around t.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Slope(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  // Two keys at the same time get slope 0 instead of a division by zero.
  return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
}

// Needs k1 later than k0, which Evaluate ensures. Multiplying by dt turns slopes per unit of time
// into slopes per segment.
float Hermite(const Keyframe& k0, const Keyframe& k1, float t) {
  const float dt = k1.time - k0.time;
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace

Curve::Curve(const std::vector<glm::vec2>& points) {
  for (const glm::vec2& p : points) AddKey({p.x, p.y});
  // Runs after all points are in, because only the sorted order tells which keys are neighbours.
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    const float slope = Slope(keys_[i], keys_[i + 1]);
    keys_[i].outTangent = slope;
    keys_[i + 1].inTangent = slope;
  }
}

Curve Curve::Linear(float v0, float v1) {
  // With equal tangents the cubic is a straight line: from 2 to 6 the slope is 4, and t = 0.5
  // gives 4.
  const float slope = v1 - v0;
  Curve curve;
  curve.keys_ = {{0.0f, v0, slope, slope}, {1.0f, v1, slope, slope}};
  return curve;
}

Curve Curve::Constant(float value) {
  Curve curve;
  curve.keys_ = {{0.0f, value}};
  return curve;
}

bool Curve::AddKey(const Keyframe& key) {
  if (std::isnan(key.time)) return false;
  // After any keys at the same time, so equal times keep the order they were added in.
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float time, const Keyframe& k) { return time < k.time; });
  keys_.insert(at, key);
  return true;
}

float Curve::Evaluate(float t) const {
  if (keys_.empty()) return 0.0f;
  // Written so a NaN t lands here rather than in the search below.
  if (!(t > keys_.front().time)) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The checks above leave t strictly between the first and last times, so next and the key before
  // it both exist.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float time, const Keyframe& k) { return time < k.time; });
  return Hermite(*(next - 1), *next, t);
}

}  // namespace engine
