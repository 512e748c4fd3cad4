#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/render/ClipTrack.h"

namespace engine {

// A named designer animation: tracks of curves played over `length` seconds.
struct Clip {
  std::string name;
  float length = 0.0f;
  std::vector<ClipTrack> tracks;
};

// Scene form: {"name": "Show", "length": 0.5, "tracks": [...]}.
template <>
struct FieldTraits<Clip> {
  static Value To(const Clip& clip);
  static Clip From(const Value& v, const LoadContext& ctx);
};

// A list of clips, each name at most once.
template <>
struct FieldTraits<std::vector<Clip>> {
  static Value To(const std::vector<Clip>& clips);
  static std::vector<Clip> From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
