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
  List<ClipTrack> tracks;
};

// Tracks name what they drive by path, so a copy takes a clip as it is.
template <>
struct CopyTraits<Clip> : PlainCopy {};

// Scene form: {"name": "Show", "length": 0.5, "tracks": [...]}.
template <>
struct FieldTraits<Clip> {
  static Value To(const Clip& clip);
  static Clip From(const Value& v, const LoadContext& ctx);
};

// A list of clips, each name at most once.
template <>
struct FieldTraits<List<Clip>> {
  static Value To(const List<Clip>& clips);
  static List<Clip> From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
