/*
 * Plays the layered states of an AnimatorController on a game object and its children. Bind
 * resolves each track to a slot, one for each pair of part and property, and each Step then
 * advances every layer, lets it take at most one transition and writes the pose. Transitions are
 * chosen from named parameters, which game code sets and reads through the typed accessors. The
 * rest values recorded in the first Step are the base that curves are applied to, and entering a
 * state puts them back. Binding has to succeed in Awake, as OnEnable registers only a bound
 * animator. The field traits at the end load and save the parameters.
 */
#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Quote.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Indexed by the value of AnimatorParameterKind in both directions, so the order must match the
// enum's.
constexpr std::array<const char*, 4> kKindNames{"bool", "float", "int", "trigger"};

const char* KindName(AnimatorParameterKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

AnimatorParameterKind KindFromName(const std::string& name) {
  const auto it = std::find(kKindNames.begin(), kKindNames.end(), name);
  if (it == kKindNames.end()) {
    throw FieldError("unknown parameter kind " + Quote(name) + " (bool, float, int or trigger)");
  }
  return static_cast<AnimatorParameterKind>(it - kKindNames.begin());
}

bool HoldsFlag(AnimatorParameterKind kind) {
  return kind == AnimatorParameterKind::Bool || kind == AnimatorParameterKind::Trigger;
}

// Every kind is stored as a double, flags as 1 or 0, but each default is read by the rules of its
// own kind.
double DefaultFromValue(AnimatorParameterKind kind, const Value& v, const LoadContext& ctx) {
  if (HoldsFlag(kind)) return v.AsBool() ? 1.0 : 0.0;
  if (kind == AnimatorParameterKind::Int) return FieldTraits<int>::From(v, ctx);
  return FieldTraits<float>::From(v, ctx);
}

// Serves the const and the non-const lookup alike.
template <class List>
auto FindIn(List& list, std::string_view name) -> decltype(&list.front()) {
  // Gives the first match, or null. The pointer goes into the list and is void once a parameter is
  // added.
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == name; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

void Animator::SetBool(const std::string& name, bool value) {
  Set(name, AnimatorParameterKind::Bool, value ? 1.0 : 0.0);
}

bool Animator::GetBool(const std::string& name) const {
  return Get(name, AnimatorParameterKind::Bool) != 0.0;
}

void Animator::SetFloat(const std::string& name, float value) {
  Set(name, AnimatorParameterKind::Float, value);
}

float Animator::GetFloat(const std::string& name) const {
  return static_cast<float>(Get(name, AnimatorParameterKind::Float));
}

void Animator::SetInteger(const std::string& name, int value) {
  Set(name, AnimatorParameterKind::Int, value);
}

int Animator::GetInteger(const std::string& name) const {
  return static_cast<int>(Get(name, AnimatorParameterKind::Int));
}

void Animator::SetTrigger(const std::string& name) {
  Set(name, AnimatorParameterKind::Trigger, 1.0);
}

void Animator::ResetTrigger(const std::string& name) {
  Set(name, AnimatorParameterKind::Trigger, 0.0);
}

bool Animator::GetTrigger(const std::string& name) const {
  return Get(name, AnimatorParameterKind::Trigger) != 0.0;
}

// Reads and clears in one go, so a second call gives false until the trigger is set again. An
// unknown name returns before ResetTrigger and is therefore not added to the parameters.
bool Animator::ConsumeTrigger(const std::string& name) {
  if (!GetTrigger(name)) return false;
  ResetTrigger(name);
  return true;
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
  return FindIn(parameters, name);
}

// An unknown name is added with the kind of the setter, a matching one is overwritten, and one of
// another kind keeps its value.
void Animator::Set(const std::string& name, AnimatorParameterKind kind, double value) {
  AnimatorParameter* p = FindIn(parameters, name);
  if (!p) {
    parameters.push_back({name, kind, value});
  } else if (p->kind != kind) {
    // Setters may be called every frame, so a mismatch is logged once for each name and kind.
    // SetFloat on a bool logs one line however often it is repeated, and SetInteger on the same
    // bool logs one more.
    const bool known = std::any_of(refused_.begin(), refused_.end(), [&](const Refused& r) {
      return r.name == name && r.kind == kind;
    });
    if (known) return;
    refused_.push_back({name, kind});
    world().log().Write(fmt::format("animator on {}: parameter {} is a {}, not a {}",
                                    Quote(gameObject().Path()), Quote(name), KindName(p->kind),
                                    KindName(kind)));
  } else {
    p->value = value;
  }
}

double Animator::Get(std::string_view name, AnimatorParameterKind kind) const {
  const AnimatorParameter* p = FindParameter(name);
  // No conversion takes place: GetFloat on an int parameter gives 0, just as an unknown name does,
  // and nothing is logged.
  return p && p->kind == kind ? p->value : 0.0;
}

// ---- states -------------------------------------------------------------------------------

namespace {

// The value of the last step at or before t; the first step's before it.
const StepKey& StepAt(const std::vector<StepKey>& steps, float t) {
  // Needs at least one step, sorted by time. With steps at 0, 0.5 and 1, a t of 0.5 or 0.7 finds
  // the step at 1 as the first later one and gives the step at 0.5.
  auto after = std::upper_bound(steps.begin(), steps.end(), t,
                                [](float time, const StepKey& k) { return time < k.time; });
  return after == steps.begin() ? steps.front() : *(after - 1);
}

std::string StateWhere(const AnimatorController& c, const AnimatorState& state) {
  return fmt::format("state {} of {}", Quote(state.name), c.file);
}

}  // namespace

void Animator::Awake() {
  Bind();
}

void Animator::OnEnable() {
  if (bound_) world().Service<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
  // Also reached by an animator that was never added, since OnEnable skips one that is not bound.
  if (auto* system = world().FindService<AnimatorSystem>()) system->Remove(*this);
}

// Finds every part the controller names before anything plays, so a rig that lacks one is
// refused whole rather than animated in half.
void Animator::Bind() {
  // Cleared first and set again only on the last line, so a throw in between leaves the animator
  // unbound and Step does nothing.
  bound_.reset();
  slots_.clear();
  layers_.clear();
  posed_ = false;
  if (!controller) return;
  const AnimatorController& c = *controller.ptr;
  for (const AnimatorLayer& layer : c.layers) {
    LayerPlay play;
    for (const AnimatorState& state : layer.states) {
      std::vector<Binding> tracks;
      for (const RigTrack& track : state.tracks) {
        GameObject* part = track.path.empty() ? &gameObject() : gameObject().FindChild(track.path);
        if (!part) {
          throw std::runtime_error(fmt::format("{}: state {} animates the child {}, which {} lacks",
                                               c.file, Quote(state.name), Quote(track.path),
                                               Quote(gameObject().Path())));
        }
        // States that move the same property of the same part share one slot, and with it one rest
        // value.
        const std::size_t slot = SlotFor(*part, track);
        if (track.property == RigProperty::Sprite && !slots_[slot].renderer) {
          throw std::runtime_error(
              fmt::format("{}: state {} swaps the sprite of {}, which has no SpriteRenderer",
                          c.file, Quote(state.name), Quote(track.path)));
        }
        // Points at the track inside the controller, so the controller's track lists must not
        // change while it is bound.
        tracks.push_back({slot, &track});
        // Collects the slots of all the layer's states, each once, for Enter to reset.
        if (std::find(play.slots.begin(), play.slots.end(), slot) == play.slots.end()) {
          play.slots.push_back(slot);
        }
      }
      play.stateTracks.push_back(std::move(tracks));
    }
    layers_.push_back(std::move(play));
  }
  bound_ = controller.ptr;
}

// Returns an index and not a reference, because slots_ may still grow and move its elements during
// Bind.
std::size_t Animator::SlotFor(GameObject& part, const RigTrack& track) {
  const int property = static_cast<int>(track.property);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].part.get() == &part && slots_[i].property == property) return i;
  }
  Slot slot;
  slot.part = part.ref();
  slot.renderer = part.GetComponent<SpriteRenderer>();
  slot.property = property;
  slots_.push_back(std::move(slot));
  return slots_.size() - 1;
}

void Animator::Step(float dt) {
  if (!bound_) return;
  if (!posed_) {
    // The rest pose is the one the rig has when it first plays, after its own starts.
    for (Slot& slot : slots_) TakeRest(slot);
    // Entering writes rest values, so all of them have to be recorded first. Every layer starts in
    // its state 0.
    for (std::size_t i = 0; i < layers_.size(); ++i) Enter(i, 0);
    posed_ = true;
  }
  // Layers run in order, so where two drive the same slot the later one wins. A trigger used up by
  // an earlier layer is already cleared when a later one looks at it.
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& layer = bound_->layers[i];
    LayerPlay& play = layers_[i];
    const AnimatorState& state = layer.states[play.state];
    // The sign is dropped, so a parameter of -2 plays at double speed and not backwards. At 0 the
    // state stands still, which is also what an unknown parameter gives.
    const float rate =
        state.speedParameter.empty() ? 1.0f : std::abs(GetFloat(state.speedParameter));
    play.time += dt * speed * rate;
    // After a transition the new state is posed at time 0 in this same step; time played beyond
    // the exit point is not carried over.
    if (const AnimatorTransition* t = Choose(layer, play)) Take(*t, i);
    Pose(i);
  }
}

// The view points into the controller's own text. It is empty when nothing is bound or no layer
// has that name.
std::string_view Animator::CurrentState(std::string_view layer) const {
  if (!bound_) return {};
  for (std::size_t i = 0; i < bound_->layers.size(); ++i) {
    if (bound_->layers[i].name == layer) return bound_->layers[i].states[layers_[i].state].name;
  }
  return {};
}

bool Animator::Holds(const AnimatorTransition& t, float playedFraction) const {
  // The fraction counts whole loops and is not wrapped: 3 seconds into a state of 2 it is 1.5, so
  // an exit time of 0.9 stays passed from the first loop on. A transition with neither exit time
  // nor conditions holds at once.
  if (t.exitTime && playedFraction < *t.exitTime) return false;
  return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) {
    switch (c.test) {
      case ConditionTest::Trigger:
        // Only looks at the trigger. Take clears it, so a transition that fails on another
        // condition does not use it up.
        return GetTrigger(c.parameter);
      case ConditionTest::IsTrue:
        return GetBool(c.parameter);
      case ConditionTest::IsFalse:
        return !GetBool(c.parameter);
      case ConditionTest::Greater:
      case ConditionTest::Less: {
        // With magnitude, -3 is greater than a threshold of 2. Both tests are strict, so a value
        // equal to the threshold meets neither.
        const float v = c.magnitude ? std::abs(GetFloat(c.parameter)) : GetFloat(c.parameter);
        return c.test == ConditionTest::Greater ? v > c.threshold : v < c.threshold;
      }
    }
    return false;
  });
}

const AnimatorTransition* Animator::Choose(const AnimatorLayer& layer,
                                           const LayerPlay& play) const {
  const AnimatorState& state = layer.states[play.state];
  // The length must be above zero, here and in Pose.
  const float played = play.time / state.length;
  for (const AnimatorTransition& t : layer.any) {
    // Without the first test, a condition that stays true would enter the same state again in
    // every step and hold its time at 0. A state's own transitions may lead back to itself.
    if (t.to != play.state && Holds(t, played)) return &t;
  }
  for (const AnimatorTransition& t : state.transitions) {
    if (Holds(t, played)) return &t;
  }
  return nullptr;
}

void Animator::Take(const AnimatorTransition& t, std::size_t layer) {
  // Triggers outside this transition's conditions stay set and can still fire a later one.
  for (const AnimatorCondition& c : t.conditions) {
    if (c.test == ConditionTest::Trigger) ResetTrigger(c.parameter);
  }
  Enter(layer, t.to);
}

void Animator::Enter(std::size_t layer, std::size_t state) {
  LayerPlay& play = layers_[layer];
  play.state = state;
  play.time = 0.0f;
  // Resets every slot of the layer, not just those of the new state, so a part moved by the old
  // state does not stay where it was left.
  for (std::size_t slot : play.slots) Rest(slots_[slot]);
}

void Animator::Pose(std::size_t layer) {
  const LayerPlay& play = layers_[layer];
  const AnimatorState& state = bound_->layers[layer].states[play.state];
  // With a length of 2 and a time of 5, a looping state is sampled at 1 and another holds its end
  // at 2. The stored time is left unwrapped for the exit times.
  const float t =
      state.loop ? std::fmod(play.time, state.length) : std::min(play.time, state.length);
  for (const Binding& b : play.stateTracks[play.state]) {
    const Slot& slot = slots_[b.slot];
    GameObject* part = slot.part.get();
    // A part can be gone by now although Bind found it; its tracks are then skipped.
    if (!part) continue;
    Transform& transform = part->transform();
    const auto property = static_cast<RigProperty>(slot.property);
    switch (property) {
      case RigProperty::PositionX:
      case RigProperty::PositionY:
      case RigProperty::PositionZ: {
        // Gives 0, 1 or 2, which needs the X, Y and Z enumerators to follow one another.
        const int axis = slot.property - static_cast<int>(RigProperty::PositionX);
        glm::vec3 p = transform.localPosition();
        // The curve is an offset: a rest of 3 and a curve value of 0.5 give 3.5. Only this axis is
        // changed, so the other two keep what other tracks or code gave them.
        p[axis] = slot.restPosition[axis] + b.track->curve.Evaluate(t);
        transform.SetLocalPosition(p);
        break;
      }
      case RigProperty::ScaleX:
      case RigProperty::ScaleY:
      case RigProperty::ScaleZ: {
        const int axis = slot.property - static_cast<int>(RigProperty::ScaleX);
        glm::vec3 s = transform.localScale();
        // Here the curve is a factor, so a rest of 2 and a value of 1.5 give 3, and a value of 1
        // leaves the rest scale.
        s[axis] = slot.restScale[axis] * b.track->curve.Evaluate(t);
        transform.SetLocalScale(s);
        break;
      }
      case RigProperty::RotationZ:
        // Replaces the whole rotation, not one axis of it, by a turn about z applied on top of the
        // rest rotation.
        transform.SetLocalRotation(slot.restRotation *
                                   Transform::ZRotation(b.track->curve.Evaluate(t)));
        break;
      case RigProperty::Active: {
        const bool on = StepAt(b.track->steps, t).on;
        if (part->activeSelf() != on) part->SetActive(on);
        break;
      }
      case RigProperty::Sprite: {
        const Asset<Sprite>& sprite = StepAt(b.track->steps, t).sprite;
        // No null test is needed, as Bind refuses a sprite track whose part has no renderer.
        if (slot.renderer->sprite.ptr != sprite.ptr) slot.renderer->sprite = sprite;
        break;
      }
    }
  }
}

// Records every property whatever the slot drives; Rest later writes back just the slot's own.
void Animator::TakeRest(Slot& slot) {
  GameObject* part = slot.part.get();
  if (!part) return;
  const Transform& t = part->transform();
  slot.restPosition = t.localPosition();
  slot.restScale = t.localScale();
  slot.restRotation = t.localRotation();
  slot.restActive = part->activeSelf();
  if (slot.renderer) slot.restSprite = slot.renderer->sprite.ptr;
}

void Animator::Rest(const Slot& slot) {
  GameObject* part = slot.part.get();
  if (!part) return;
  Transform& t = part->transform();
  const auto property = static_cast<RigProperty>(slot.property);
  // The range tests depend on the enum's order: positions come first, and Active and Sprite after
  // ScaleZ. RotationZ is picked out before the scale range is tested, so it may lie below ScaleZ.
  if (property <= RigProperty::PositionZ) {
    glm::vec3 p = t.localPosition();
    const int axis = slot.property - static_cast<int>(RigProperty::PositionX);
    p[axis] = slot.restPosition[axis];
    t.SetLocalPosition(p);
  } else if (property == RigProperty::RotationZ) {
    t.SetLocalRotation(slot.restRotation);
  } else if (property <= RigProperty::ScaleZ) {
    glm::vec3 s = t.localScale();
    const int axis = slot.property - static_cast<int>(RigProperty::ScaleX);
    s[axis] = slot.restScale[axis];
    t.SetLocalScale(s);
  } else if (property == RigProperty::Active) {
    if (part->activeSelf() != slot.restActive) part->SetActive(slot.restActive);
  } else if (slot.renderer && slot.renderer->sprite.ptr != slot.restSprite) {
    slot.renderer->sprite.ptr = slot.restSprite;
    // Only the pointer was recorded, so the name is set from it to keep the two in agreement.
    slot.renderer->sprite.name = slot.restSprite ? slot.restSprite->name : std::string();
  }
}

// Works from the controller and not from the binding, so it does not depend on Awake having run.
void Animator::ListNeeds(SceneNeeds& needs) const {
  if (!controller) return;
  const AnimatorController& c = *controller.ptr;
  std::set<std::string> asked;
  for (const AnimatorLayer& layer : c.layers) {
    for (const AnimatorState& state : layer.states) {
      for (const RigTrack& track : state.tracks) {
        // A failed insert means the path was already asked for, so each child is listed once,
        // under the first state that names it. An empty path is the object itself and needs no
        // child.
        if (track.path.empty() || !asked.insert(track.path).second) continue;
        needs.Child(gameObject(), track.path, StateWhere(c, state));
      }
    }
  }
}

Value FieldTraits<AnimatorParameter>::To(const AnimatorParameter& p) {
  // Flags are written as true or false and the other kinds as numbers, the forms DefaultFromValue
  // reads back.
  Value def = HoldsFlag(p.kind) ? Value(p.value != 0.0) : Value(p.value);
  return Value(ValueMap{
      {"name", Value(p.name)}, {"kind", Value(KindName(p.kind))}, {"default", std::move(def)}});
}

AnimatorParameter FieldTraits<AnimatorParameter>::From(const Value& v, const LoadContext& ctx) {
  for (const ValueMember& m : v.AsMap()) {
    if (m.key != "name" && m.key != "kind" && m.key != "default") {
      throw FieldError("unknown key " + Quote(m.key) + " in a parameter");
    }
  }
  const Value* name = v.Find("name");
  const Value* kind = v.Find("kind");
  if (!name || !kind) throw FieldError("a parameter needs a \"name\" and a \"kind\"");
  AnimatorParameter p{name->AsString(), KindFromName(kind->AsString()), 0.0};
  if (p.name.empty()) throw FieldError("a parameter's name is empty");
  // Without a default the value stays 0, which is false for a bool and unset for a trigger.
  if (const Value* def = v.Find("default")) {
    try {
      p.value = DefaultFromValue(p.kind, *def, ctx);
    } catch (const FieldError& e) {
      // Rethrown with the parameter's name, which the conversion itself is not given.
      throw FieldError("default of " + Quote(p.name) + ": " + e.what());
    }
  }
  return p;
}

Value FieldTraits<List<AnimatorParameter>>::To(const List<AnimatorParameter>& list) {
  ValueArray a;
  for (const AnimatorParameter& p : list) a.push_back(FieldTraits<AnimatorParameter>::To(p));
  return Value(std::move(a));
}

List<AnimatorParameter> FieldTraits<List<AnimatorParameter>>::From(const Value& v,
                                                                   const LoadContext& ctx) {
  return NamedListFrom<List<AnimatorParameter>>(v, ctx, "parameter");
}

}  // namespace engine
