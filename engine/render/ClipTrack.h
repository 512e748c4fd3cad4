#pragma once

#include <string>

#include "engine/anim/Curve.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// One animated value of a clip: a curve over the clip's time (seconds) that drives a property of
// the player's object or of an object below it.
//   target "Transform": property "position.x|y|z" (local), "scale.x|y|z" or "rotation.z"
//   (degrees; it replaces the whole local rotation).
//   target a component type name: a number field ("fillAmount") or one element of a vector
//   field ("color.w").
struct ClipTrack {
  std::string path;  // a child path below the player's object; empty for the object itself
  std::string target;
  std::string property;
  Curve curve;

  // The property up to its element: "color" of "color.w".
  std::string FieldName() const;
  // 0..3 for a ".x" to ".w" element, -1 when the whole field is a number.
  int Element() const;
  // Throws FieldError when the target or the property is not one that can be animated.
  void Check() const;
};

// Scene form: {"path": "Panel", "target": "Image", "property": "color.w",
// "curve": [[0, 0], [0.5, 1]]}; "path" may be left out.
template <>
struct FieldTraits<ClipTrack> {
  static Value To(const ClipTrack& track);
  static ClipTrack From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
