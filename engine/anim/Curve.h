#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/ObjectMemory.h"

namespace engine {

// Tangents are slopes (value per unit of time).
struct Keyframe {
  float time;
  float value;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// A designer curve: cubic Hermite between keys, flat before the first key and after the last.
class Curve {
 public:
  Curve() = default;
  // Points as (time, value); tangents follow the segments, so the curve is piecewise linear.
  explicit Curve(const std::vector<glm::vec2>& points);

  static Curve Linear(float v0, float v1);
  static Curve Constant(float value);

  // Keeps keys sorted by time; a key with a NaN time is refused.
  bool AddKey(const Keyframe& key);
  const List<Keyframe>& Keys() const { return keys_; }

  // An empty curve is 0 everywhere.
  float Evaluate(float t) const;

 private:
  List<Keyframe> keys_;
};

}  // namespace engine
