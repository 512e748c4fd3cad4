#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

enum class AnimatorParameterKind { Bool, Float, Int, Trigger };

// One named parameter and its current value. Bools and triggers hold 0 or 1, ints whole numbers.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Float;
  double value = 0.0;
};

// The named parameters that drive an object's animation states. A parameter is declared in the
// scene or made by the first Set of its name. Reading a parameter that is unknown, or of another
// kind, gives false or 0; setting one of another kind is refused with a line in the log.
class Animator : public Component {
 public:
  List<AnimatorParameter> parameters;
  float speed = 1.0f;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // A trigger stays set until it is reset or consumed.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool GetTrigger(const std::string& name) const;
  // Resets the trigger and tells whether it was set: how an animation state uses one up.
  bool ConsumeTrigger(const std::string& name);

  const AnimatorParameter* FindParameter(std::string_view name) const;

 private:
  void Set(const std::string& name, AnimatorParameterKind kind, double value);
  double Get(std::string_view name, AnimatorParameterKind kind) const;

  // The refusals written to the log already: a parameter set every frame is named once.
  struct Refused {
    std::string name;
    AnimatorParameterKind kind;
  };
  std::vector<Refused> refused_;
};

template <>
struct CopyTraits<AnimatorParameter> : PlainCopy {};

// Scene form: {"name": "Jump", "kind": "trigger", "default": false}; "default" may be left out.
template <>
struct FieldTraits<AnimatorParameter> {
  static Value To(const AnimatorParameter& p);
  static AnimatorParameter From(const Value& v, const LoadContext& ctx);
};

// A list of parameters, each name at most once.
template <>
struct FieldTraits<List<AnimatorParameter>> {
  static Value To(const List<AnimatorParameter>& list);
  static List<AnimatorParameter> From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
