/*
 * Converts a track between its scene value and a ClipTrack, throwing FieldError for one that does
 * not fit. Reading goes from keys to target and property and last to the curve, so a curve error
 * can name a property that has already passed Check. FieldName and Element both split the property
 * at its last dot, and the checks need the two answers together.
 */
#include "engine/render/ClipTrack.h"

#include <string_view>

#include "engine/anim/CurveField.h"
#include "engine/core/Quote.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {

// A letter's place here is the index Element returns.
constexpr std::string_view kElements = "xyzw";

void CheckTransformProperty(const ClipTrack& track) {
  const std::string field = track.FieldName();
  const int element = track.Element();
  // A bare "position" has element -1 and "scale.w" has 3, so both fail.
  const bool ok = ((field == "position" || field == "scale") && element >= 0 && element <= 2) ||
                  (field == "rotation" && element == 2);
  if (!ok) {
    throw FieldError("unknown Transform property " + Quote(track.property) +
                     " (position.x|y|z, scale.x|y|z or rotation.z)");
  }
}

void CheckComponentProperty(const ClipTrack& track) {
  const TypeInfo* type = Registry::Get().Find(track.target);
  if (!type)
    throw FieldError("unknown target " + Quote(track.target) + " (Transform or a component)");
  const std::size_t dot = track.property.rfind('.');
  // Element is -1 for a missing dot and for a bad ending alike. Without this test "color.q" would
  // pass as the whole field "color".
  if (dot != std::string::npos && track.Element() < 0) {
    throw FieldError("unknown element in " + Quote(track.property) + " (.x, .y, .z or .w)");
  }
  if (!type->FindField(track.FieldName())) {
    throw FieldError(track.target + " has no field " + Quote(track.FieldName()));
  }
}

}  // namespace

std::string ClipTrack::FieldName() const {
  // With no dot, rfind gives npos and substr keeps the whole string.
  return property.substr(0, property.rfind('.'));
}

int ClipTrack::Element() const {
  const std::size_t dot = property.rfind('.');
  // Exactly one character must follow the dot: "color.w" has its dot at 5 and size 7, while
  // "color." and "color.xy" give -1.
  if (dot == std::string::npos || dot + 2 != property.size()) return -1;
  const std::size_t at = kElements.find(property[dot + 1]);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void ClipTrack::Check() const {
  if (target == "Transform") {
    CheckTransformProperty(*this);
  } else {
    CheckComponentProperty(*this);
  }
}

Value FieldTraits<ClipTrack>::To(const ClipTrack& track) {
  return Value(ValueMap{{"path", Value(track.path)},
                        {"target", Value(track.target)},
                        {"property", Value(track.property)},
                        {"curve", FieldTraits<Curve>::To(track.curve)}});
}

ClipTrack FieldTraits<ClipTrack>::From(const Value& v, const LoadContext& ctx) {
  for (const ValueMember& m : v.AsMap()) {
    // A misspelt "path" would otherwise go unnoticed, leaving the track on the player's own
    // object.
    if (m.key != "path" && m.key != "target" && m.key != "property" && m.key != "curve") {
      throw FieldError("unknown key " + Quote(m.key) + " in a track");
    }
  }
  const Value* target = v.Find("target");
  const Value* property = v.Find("property");
  const Value* curve = v.Find("curve");
  if (!target || !property || !curve) {
    throw FieldError("a track needs a \"target\", a \"property\" and a \"curve\"");
  }
  ClipTrack track;
  if (const Value* path = v.Find("path")) track.path = path->AsString();
  track.target = target->AsString();
  track.property = property->AsString();
  track.Check();
  try {
    track.curve = FieldTraits<Curve>::From(*curve, ctx);
  } catch (const FieldError& e) {
    throw FieldError("curve of " + Quote(track.property) + ": " + e.what());
  }
  return track;
}

}  // namespace engine
