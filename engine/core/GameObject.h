#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Forward.h"
#include "engine/core/ObjectChanges.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {

using ObjectList = List<std::shared_ptr<GameObject>>;
using ComponentList = List<std::shared_ptr<Component>>;

// How a nameless object stands in a path: "(unnamed 2)", by its place among its siblings (or
// among the roots) counted from 0, so that a message points at the right one.
void AppendUnnamed(std::string& out, std::size_t place);

// What a move under another parent keeps in world space; whatever is not kept keeps its local
// value, and so changes in the world with the new parent.
enum class KeepWorld { Nothing, PositionAndRotation, Pose };

// A scene object: name, tag, active flag, parent and ordered children, a transform and an
// ordered list of components. Owned by the world (roots) or by its parent.
class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, std::string_view name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return *name_; }
  void SetName(std::string_view name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const ObjectList& children() const { return children_; }
  // Moves this object under another parent (nullptr: to the scene's roots).
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  void SetParent(GameObject* parent, KeepWorld keep);
  // A descendant by a path of child names separated by '/', active or not.
  GameObject* FindChild(std::string_view path) const;
  // The names from the root down to this object, separated by '/'; a nameless one is shown by
  // its place (AppendUnnamed).
  std::string Path() const;
  // The same, written over `out` so that its buffer is reused.
  void WritePath(std::string& out) const;

  Component* GetComponent(const TypeInfo& type) const;
  std::vector<Component*> GetComponents(const TypeInfo& type) const;
  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(*TypeOf<T>::info));
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  const ComponentList& components() const { return components_; }

  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(*TypeOf<T>::info));
  }

  World& world() const { return world_; }
  Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend class Component;
  friend class ObjectChanges;
  friend class Transform;

  void AppendName(std::string& out) const;
  // Lists this object in the world's changes (not while it is staged: its colliders sign in
  // afresh when it is woken).
  void NoteChanged();
  // Once the hooks of its destruction run, its tree stays as it is: the change is refused.
  void RefuseIfDestroyed(std::string_view change) const;

  World& world_;
  const std::string* name_;  // kept by the world, which holds each name once
  std::string tag_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool destroyed_ = false;  // its OnDestroy hooks have run
  bool persistent_ = false;
  bool staged_ = false;  // built off-world (scene load, copy) and not yet woken
  std::uint32_t changeSlot_ = ObjectChanges::kNotListed;
  Transform transform_;
  GameObject* parent_ = nullptr;
  ObjectList children_;
  ComponentList components_;
};

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (Component* c : GetComponents(*TypeOf<T>::info)) out.push_back(static_cast<T*>(c));
  return out;
}

}  // namespace engine
