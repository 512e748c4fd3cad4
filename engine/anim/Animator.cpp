#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/core/Quote.h"
#include "engine/core/World.h"

namespace engine {

namespace {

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

double DefaultFromValue(AnimatorParameterKind kind, const Value& v, const LoadContext& ctx) {
  if (HoldsFlag(kind)) return v.AsBool() ? 1.0 : 0.0;
  if (kind == AnimatorParameterKind::Int) return FieldTraits<int>::From(v, ctx);
  return FieldTraits<float>::From(v, ctx);
}

// Serves the const and the non-const lookup alike.
template <class List>
auto FindIn(List& list, std::string_view name) -> decltype(&list.front()) {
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

bool Animator::ConsumeTrigger(const std::string& name) {
  if (!GetTrigger(name)) return false;
  ResetTrigger(name);
  return true;
}

const AnimatorParameter* Animator::FindParameter(std::string_view name) const {
  return FindIn(parameters, name);
}

void Animator::Set(const std::string& name, AnimatorParameterKind kind, double value) {
  AnimatorParameter* p = FindIn(parameters, name);
  if (!p) {
    parameters.push_back({name, kind, value});
  } else if (p->kind != kind) {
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
  return p && p->kind == kind ? p->value : 0.0;
}

Value FieldTraits<AnimatorParameter>::To(const AnimatorParameter& p) {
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
  if (const Value* def = v.Find("default")) {
    try {
      p.value = DefaultFromValue(p.kind, *def, ctx);
    } catch (const FieldError& e) {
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
