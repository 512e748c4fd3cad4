/*
 * Converts clips to and from their scene form. Loading is strict: a bad key, name or length throws
 * a FieldError, so a Clip that comes back has a name and a finite length.
 */
#include "engine/render/Clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quote.h"

namespace engine {

Value FieldTraits<Clip>::To(const Clip& clip) {
  return Value(ValueMap{{"name", Value(clip.name)},
                        {"length", Value(clip.length)},
                        {"tracks", FieldTraits<List<ClipTrack>>::To(clip.tracks)}});
}

Clip FieldTraits<Clip>::From(const Value& v, const LoadContext& ctx) {
  // Keys are checked before any value is read, so a misspelt "track" is an error instead of a clip
  // that silently moves nothing.
  for (const ValueMember& m : v.AsMap()) {
    if (m.key != "name" && m.key != "length" && m.key != "tracks") {
      throw FieldError("unknown key " + Quote(m.key) + " in a clip");
    }
  }
  const Value* name = v.Find("name");
  const Value* length = v.Find("length");
  if (!name || !length) throw FieldError("a clip needs a \"name\" and a \"length\"");
  Clip clip{name->AsString(), FieldTraits<float>::From(*length, ctx), {}};
  if (clip.name.empty()) throw FieldError("a clip's name is empty");
  // NaN compares false with 0, so the finite test has to catch it. A length of 0 is allowed.
  if (!std::isfinite(clip.length) || clip.length < 0.0f) {
    throw FieldError("length of clip " + Quote(clip.name) + " is not a time of 0 or more seconds");
  }
  if (const Value* tracks = v.Find("tracks")) {
    // Rethrown with the clip's name, since the inner error comes from code that is handed only the
    // tracks.
    try {
      clip.tracks = FieldTraits<List<ClipTrack>>::From(*tracks, ctx);
    } catch (const FieldError& e) {
      throw FieldError("tracks of clip " + Quote(clip.name) + ": " + e.what());
    }
  }
  return clip;
}

Value FieldTraits<List<Clip>>::To(const List<Clip>& clips) {
  ValueArray a;
  for (const Clip& clip : clips) a.push_back(FieldTraits<Clip>::To(clip));
  return Value(std::move(a));
}

List<Clip> FieldTraits<List<Clip>>::From(const Value& v, const LoadContext& ctx) {
  return NamedListFrom<List<Clip>>(v, ctx, "clip");
}

}  // namespace engine
