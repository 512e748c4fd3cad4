#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Forward.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class BoxCollider;

// Base of every component. The lifecycle hooks are called by the world in its frame order;
// every hook is optional.
class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  // The platform reports that the app goes to the background (true) or comes back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The platform reports that the app's window lost (false) or regained (true) the focus.
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
  virtual void OnTriggerStay(BoxCollider& /*other*/) {}
  virtual void OnTriggerExit(BoxCollider& /*other*/) {}
  // Pointer events of the interface element on this object (see engine/ui/Ui.h).
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // Destroy was called; the component goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  template <class T>
  T* GetComponent() const;

  // Routines: the first step runs inside this call. When `keep` is given, the routine's handle
  // is written there before that first step, so the step can already see it.
  RoutineHandle StartRoutine(Routine routine, RoutineHandle* keep = nullptr);
  // Starts the routine registered under this name for the component's type.
  RoutineHandle StartRoutine(std::string_view name);
  // Ends one routine of this component; a handle of a routine that has ended does nothing.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Timed calls of this component's operations by their registered names, in game time.
  void Invoke(std::string_view operation, float delay);
  // A timed call whose delay counts real time, for interface actions while the clock stands.
  void InvokeUnscaled(std::string_view operation, float delay);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view operation) const;

  template <class T = Component>
  Ref<T> ref() {
    return Ref<Component>(shared_from_this()).StaticCast<T>();
  }

 private:
  friend class World;
  friend class GameObject;

  const OperationInfo& TimedOperation(std::string_view operation) const;
  // Notes a failure of the hook or operation `what`; false when it is one of the last few the
  // component has had already.
  bool NoteFailure(std::string_view what, std::string_view error) const;

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool running_ = false;  // OnEnable has run and OnDisable has not
  bool destroyPending_ = false;
  // The failures last written to the log, by a hash of their hook and text (0: none).
  mutable std::array<std::size_t, 4> failures_{};
  mutable std::uint8_t nextFailure_ = 0;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace engine
