#pragma once

#include "engine/anim/Curve.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// A curve is a list of keys: [time, value] for straight segments, or
// [time, value, inTangent, outTangent].
template <>
struct FieldTraits<Curve> {
  static Value To(const Curve& curve);
  static Curve From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
