/*
 * Plays one clip at a time on an object and its children. Play resolves each track to a Binding,
 * the place its curve writes to, and LateUpdate moves the time on and writes every binding again.
 * Names are looked up only in Play; after that, targets are reached through references that may
 * turn up empty, and such tracks are skipped.
 */
#include "engine/render/ClipPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

void ClipPlayer::Play(const std::string& name) {
  const auto clip =
      std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == name; });
  if (clip == clips.end()) {
    throw std::invalid_argument("no clip " + Quote(name) + " on " + Quote(gameObject().Path()));
  }
  // Collected apart from bindings_, so a track that cannot be bound throws while the clip already
  // playing, if there is one, goes on undisturbed.
  std::vector<Binding> bindings;
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    try {
      bindings.push_back(Bind(clip->tracks[i]));
    } catch (const std::exception& e) {
      throw std::invalid_argument("clip " + Quote(name) + " on " + Quote(gameObject().Path()) +
                                  " track " + std::to_string(i) + ": " + e.what());
    }
  }
  bindings_ = std::move(bindings);
  clipName_ = name;
  length_ = clip->length;
  time_ = 0.0f;
  playing_ = true;
  // Shows the pose at time 0 at once instead of waiting for the next LateUpdate.
  ApplyAll();
}

void ClipPlayer::LateUpdate() {
  if (!playing_) return;
  // The time is clamped so the last pose is exact: at 0.48 of a 0.5 second clip, a step of 0.04
  // gives 0.5, playing_ turns false, and ApplyAll still runs once more to write the end values.
  time_ = std::min(time_ + world().clock().deltaTime(), length_);
  playing_ = time_ < length_;
  ApplyAll();
}

ClipPlayer::Binding ClipPlayer::Bind(const ClipTrack& track) const {
  track.Check();
  GameObject* object = track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
  if (!object) throw std::invalid_argument("no child " + Quote(track.path));
  Binding binding{track.curve, Part::Field, track.Element(), object->ref(), {}, nullptr};
  if (track.target != "Transform") {
    BindField(track, *object, binding);
    return binding;
  }
  const std::string field = track.FieldName();
  // Any Transform field other than position and scale ends up as rotation about z.
  binding.part = field == "position" ? Part::Position
                 : field == "scale"  ? Part::Scale
                                     : Part::RotationZ;
  return binding;
}

// Checks the field by reading it: a number, or a vector with the element.
void ClipPlayer::BindField(const ClipTrack& track, GameObject& object, Binding& binding) const {
  const TypeInfo* type = Registry::Get().Find(track.target);
  Component* component = type ? object.GetComponent(*type) : nullptr;
  if (!component) {
    throw std::invalid_argument(Quote(object.Path()) + " has no " + track.target);
  }
  binding.field = type->FindField(track.FieldName());
  if (!binding.field) {
    throw std::invalid_argument(track.target + " has no field " + Quote(track.FieldName()));
  }
  const Value now = binding.field->get(*component);
  // A negative element means the whole field is one number. It is tested first because the cast to
  // size_t would turn it into a huge index.
  const bool fits = binding.element < 0
                        ? now.Is<double>()
                        : now.Is<ValueArray>() &&
                              static_cast<std::size_t>(binding.element) < now.AsArray().size() &&
                              now.AsArray()[binding.element].Is<double>();
  if (!fits) {
    throw std::invalid_argument(track.target + "." + track.property + " is not a number");
  }
  binding.component = component->ref();
}

// A value the field refuses (a fraction for a whole-number field) stops the clip.
void ClipPlayer::ApplyAll() {
  try {
    for (const Binding& binding : bindings_) Apply(binding);
  } catch (const FieldError& e) {
    // Cleared before the throw, so later frames return early instead of failing again. Bindings
    // ahead of the refused one have already been written.
    playing_ = false;
    throw std::runtime_error("clip " + Quote(clipName_) + " stopped: " + e.what());
  }
}

void ClipPlayer::Apply(const Binding& binding) {
  const float value = binding.curve.Evaluate(time_);
  if (binding.part != Part::Field) {
    GameObject* object = binding.object.get();
    if (!object) return;
    Transform& t = object->transform();
    if (binding.part == Part::Position) {
      glm::vec3 position = t.localPosition();
      // Only this element is replaced, so separate tracks can drive x and y of the same position.
      position[binding.element] = value;
      t.SetLocalPosition(position);
    }
    if (binding.part == Part::Scale) {
      glm::vec3 scale = t.localScale();
      scale[binding.element] = value;
      t.SetLocalScale(scale);
    }
    // Replaces the whole local rotation, including any tilt about x or y.
    if (binding.part == Part::RotationZ) t.SetLocalRotation(Transform::ZRotation(value));
    return;
  }
  Component* component = binding.component.get();
  if (!component) return;
  const LoadContext context{world().assets(), {}};
  if (binding.element < 0) {
    binding.field->set(*component, Value(value), context);
    return;
  }
  // The field is set as a whole, so the current vector is read first: writing 5 to element 1 of
  // (1, 2, 3) sets (1, 5, 3).
  ValueArray vector = binding.field->get(*component).AsArray();
  vector[binding.element] = Value(value);
  binding.field->set(*component, Value(std::move(vector)), context);
}

}  // namespace engine
