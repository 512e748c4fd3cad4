#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

struct AnimatorController;
struct AnimatorLayer;
struct AnimatorTransition;
struct RigTrack;
struct Sprite;
class SpriteRenderer;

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
//
// With a controller (content/animators/NAME.json) the parameters choose the states of its layers,
// which play over the parts of the object's rig, in the animator step of the frame, in scaled
// game time times `speed`. The parts are found when the animator wakes: a controller that names
// a part the rig lacks is refused then, and the animator plays nothing.
class Animator : public Component {
 public:
  List<AnimatorParameter> parameters;
  float speed = 1.0f;
  Asset<AnimatorController> controller;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Moves the states on by `dt` seconds of game time; the frame's animator step calls it.
  void Step(float dt);
  // The state a layer plays; empty without a controller or for a layer it does not have.
  std::string_view CurrentState(std::string_view layer) const;
  // Each part the controller names, for the scene checker.
  void ListNeeds(SceneNeeds& needs) const;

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

  // One animated property of one part, with the value it returns to when a state that does not
  // animate it plays.
  struct Slot {
    Ref<GameObject> part;
    SpriteRenderer* renderer = nullptr;
    int property = 0;  // a RigProperty
    glm::vec3 restPosition{0.0f};
    glm::vec3 restScale{1.0f};
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool restActive = true;
    std::shared_ptr<Sprite> restSprite;
  };
  struct Binding {
    std::size_t slot;
    const RigTrack* track;
  };
  struct LayerPlay {
    std::size_t state = 0;
    float time = 0.0f;
    std::vector<std::size_t> slots;                 // every slot its states animate
    std::vector<std::vector<Binding>> stateTracks;  // by state
  };

  void Bind();
  std::size_t SlotFor(GameObject& part, const RigTrack& track);
  bool Holds(const AnimatorTransition& t, float playedFraction) const;
  const AnimatorTransition* Choose(const AnimatorLayer& layer, const LayerPlay& play) const;
  void Take(const AnimatorTransition& t, std::size_t layer);
  void Enter(std::size_t layer, std::size_t state);
  void Pose(std::size_t layer);
  void Rest(const Slot& slot);
  void TakeRest(Slot& slot);

  std::shared_ptr<AnimatorController> bound_;  // the controller the parts were found for
  std::vector<Slot> slots_;
  std::vector<LayerPlay> layers_;
  bool posed_ = false;  // rest values taken and the first states entered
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
