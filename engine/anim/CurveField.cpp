/*
 * Converts curves to and from scene arrays. Saving writes four numbers for each key, so tangents
 * survive a round trip; loading checks the length of each key first, then picks one form for the
 * whole curve.
 */
#include "engine/anim/CurveField.h"

#include <vector>

namespace engine {

Value FieldTraits<Curve>::To(const Curve& curve) {
  ValueArray keys;
  for (const Keyframe& k : curve.Keys()) {
    keys.emplace_back(
        ValueArray{Value(k.time), Value(k.value), Value(k.inTangent), Value(k.outTangent)});
  }
  return Value(std::move(keys));
}

Curve FieldTraits<Curve>::From(const Value& v, const LoadContext&) {
  const ValueArray& keys = v.AsArray();
  // An empty list stays plain and gives an empty curve.
  bool plain = true;
  for (const Value& k : keys) {
    const std::size_t n = k.AsArray().size();
    if (n != 2 && n != 4)
      throw FieldError("a curve key is [time, value] or [time, value, in, out]");
    plain = plain && n == 2;
  }
  if (plain) {
    std::vector<glm::vec2> points;
    for (const Value& k : keys) {
      points.emplace_back(k.AsArray()[0].AsNumber(), k.AsArray()[1].AsNumber());
    }
    return Curve(points);
  }
  Curve curve;
  for (const Value& k : keys) {
    const ValueArray& a = k.AsArray();
    // One key of four numbers puts the whole curve in this form, where a key of two numbers gets
    // flat tangents.
    const float in = a.size() == 4 ? static_cast<float>(a[2].AsNumber()) : 0.0f;
    const float out = a.size() == 4 ? static_cast<float>(a[3].AsNumber()) : 0.0f;
    curve.AddKey(Keyframe{static_cast<float>(a[0].AsNumber()), static_cast<float>(a[1].AsNumber()),
                          in, out});
  }
  return curve;
}

}  // namespace engine
