#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Forward.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {

class SceneNeeds;

// What a field conversion may consult while a scene or a copy is being built.
struct LoadContext {
  const Assets& assets;
  // Resolves an object path of the scene being built ("Player/Тело"); empty when unknown.
  std::function<Ref<GameObject>(std::string_view path)> resolve;
};

// Points references into an object tree being copied at their copies; references elsewhere stay.
class CopyMap {
 public:
  virtual void Fix(Ref<GameObject>& object) const = 0;
  virtual void Fix(Ref<Component>& component) const = 0;
  virtual void Fix(Value& value) const = 0;

 protected:
  ~CopyMap() = default;
};

struct FieldInfo {
  std::string name;
  std::function<Value(const Component&)> get;
  std::function<void(Component&, const Value&, const LoadContext&)> set;
  // Copies the field straight from one component to another, pointing its references at the
  // copies; empty for a field type that only knows the way through a Value.
  std::function<void(const Component&, Component&, const CopyMap&)> copy;
  // The field names an object that the component copies (Instantiate), such as a spawner's
  // template. A scene may not name the component's own object or one above it there: every
  // copy would hold the copier again.
  bool isTemplate = false;
};

enum class ArgKind { None, Number, Bool, Text, Object, Component, Objects, Asset };

const char* ArgKindName(ArgKind kind);

// An operation reachable by name from event lists, timed calls and designers' tools.
struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  // Kept to the component itself: only its own timed calls (Component::Invoke) and routines
  // reach it by name. Event lists, and so scenes, refuse it, and it is listed nowhere.
  bool isPrivate = false;
  std::function<void(Component&, const Value&)> call;
  std::function<void(GameObject&, const Value&)> callObject;
  // Throws FieldError for an argument that does not fit, so that scenes refuse it when they
  // load; empty when any argument of the kind fits.
  std::function<void(const Value&)> check;
  // Turns the name a scene file gives for an asset argument into the asset, throwing FieldError
  // for a name the assets do not hold; empty for the other kinds of argument.
  std::function<Value(const Value&, const LoadContext&)> resolve;
};

// A routine a component can start by its registered name.
struct RoutineInfo {
  std::string name;
  std::function<Routine(Component&)> make;
};

// The per-frame hooks a component type overrides; the frame visits a component only for those.
struct FrameHooks {
  bool fixedUpdate = true;
  bool update = true;
  bool lateUpdate = true;
  // Its late step runs after every other type's: it reads where their late steps left things
  // (a layer that follows the camera).
  bool lateLast = false;
};

// The hooks that only some types handle; the physics calls a component only if its type does.
struct ReportHooks {
  bool triggers = true;  // OnTriggerEnter, OnTriggerStay or OnTriggerExit
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  FrameHooks hooks;
  ReportHooks reports;
  std::function<std::shared_ptr<Component>(const PoolAllocator<Component>&)> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<RoutineInfo> routines;
  // Throws FieldError for settings that cannot work together, so that scenes refuse them when
  // they load; empty when any settings do.
  std::function<void(const Component&)> check;
  // Tells the scene checker what the component will look up by name once it runs; empty when
  // it looks up nothing by name.
  std::function<void(const Component&, SceneNeeds&)> needs;

  bool IsA(const TypeInfo& other) const;
  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
  const RoutineInfo* FindRoutine(std::string_view routine) const;
  // Fields of the base types first, in declared order. Made once, on first use, when every
  // type has registered its fields.
  const std::vector<const FieldInfo*>& AllFields() const;

 private:
  mutable std::vector<const FieldInfo*> allFields_;
  mutable bool allFieldsKnown_ = false;
};

// Filled in when a type registers; lets templates reach their own type's entry.
template <class T>
struct TypeOf {
  static inline const TypeInfo* info = nullptr;
};

}  // namespace engine
