/*
 * Keeps a scene object's place in the tree, its name, its active flag and its components. A change
 * is made on the object first and then reported to the world, though NoteChanged, SetActive and
 * AddComponent stay silent while the object is staged. SetParent has the world move the owning
 * pointer from one list to another. Once destroyed_ is set, moves and new components throw.
 */
#include "engine/core/GameObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Quote.h"
#include "engine/core/World.h"

namespace engine {

// The name is held by the world and both lists allocate from its object memory. The destructor
// calls into the world as well, so the world must outlive the object.
GameObject::GameObject(World& world, std::string_view name)
    : world_(world),
      name_(&world.KeepName(name)),
      transform_(*this),
      children_(ObjectList::allocator_type(world.objectMemory())),
      components_(ComponentList::allocator_type(world.objectMemory())) {}

GameObject::~GameObject() {
  world_.changes().Forget(*this);
}

void GameObject::NoteChanged() {
  if (!staged_) world_.changes().Note(*this);
}

// What moves out of a tree being destroyed would stay behind half gone; what comes into it, or
// is added to it, would go without its own OnDisable and OnDestroy.
void GameObject::RefuseIfDestroyed(std::string_view change) const {
  if (destroyed_) {
    throw std::logic_error(fmt::format("{} {}: it is being destroyed", change, Quote(Path())));
  }
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Taken before the flag changes, so the world can compare: under an inactive parent the object
  // is inactive both before and after.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  if (!staged_) world_.OnActiveChanged(*this, was);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  SetParent(parent, keepWorldPose ? KeepWorld::Pose : KeepWorld::Nothing);
}

void GameObject::SetParent(GameObject* parent, KeepWorld keep) {
  if (parent == parent_) return;
  RefuseIfDestroyed("cannot move");
  if (parent) parent->RefuseIfDestroyed("no object can be put under");
  // Walks up from the new parent. Meeting this object there would close a loop that Path and
  // activeInHierarchy could never leave. The checks all come before the first change, so a refused
  // move leaves the tree as it was.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) throw std::logic_error("an object cannot become a child of its own descendant");
  }
  // Read under the old parent, because the same local values mean another world pose under the new
  // one.
  const glm::vec3 position = transform_.position();
  const glm::quat rotation = transform_.rotation();
  const glm::vec3 scale = transform_.lossyScale();
  const bool was = activeInHierarchy();
  // Owns the object between Detach and Attach, when no list of the tree holds it.
  std::shared_ptr<GameObject> self;
  world_.Detach(*this, self);
  world_.Attach(std::move(self), parent);
  if (keep != KeepWorld::Nothing) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
  }
  if (keep == KeepWorld::Pose) transform_.SetLossyScale(scale);
  NoteChanged();  // the world pose and the moving body above may differ under the new parent
  world_.OnActiveChanged(*this, was);
}

// Goes down one name at a time and takes the first child that matches: "a/b" fails if the first
// "a" has no "b", even when a second "a" has one. An empty path gives this object itself, so "a/"
// finds the same object as "a".
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (*child->name_ == part) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);
}

void AppendUnnamed(std::string& out, std::size_t place) {
  // A 64-bit place has at most 20 digits, so the buffer has room for any.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), place).ptr;
  out += "(unnamed ";
  out.append(digits.data(), end);
  out += ')';
}

std::string GameObject::Path() const {
  std::string out;
  WritePath(out);
  return out;
}

void GameObject::SetName(std::string_view name) {
  name_ = &world_.KeepName(name);
}

// Recurses up to the root, which alone clears the buffer; each level then adds its name on the way
// back, giving "root", "root/arm", "root/arm/hand".
void GameObject::WritePath(std::string& out) const {
  if (parent_) {
    parent_->WritePath(out);
    out += '/';
  } else {
    out.clear();
  }
  AppendName(out);
}

// A staged root (a scene being built, a template) has no place among the world's roots yet.
void GameObject::AppendName(std::string& out) const {
  if (!name_->empty()) {
    out += *name_;
    return;
  }
  const ObjectList& siblings = parent_ ? parent_->children_ : world_.roots();
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const auto& sibling) { return sibling.get() == this; });
  if (it == siblings.end()) {
    out += "(unnamed)";
  } else {
    AppendUnnamed(out, static_cast<std::size_t>(it - siblings.begin()));
  }
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_) {
    // A component of a derived type matches too, and the first in the list wins.
    if (c->type().IsA(type)) return c.get();
  }
  return nullptr;
}

std::vector<Component*> GameObject::GetComponents(const TypeInfo& type) const {
  std::vector<Component*> out;
  for (const auto& c : components_) {
    if (c->type().IsA(type)) out.push_back(c.get());
  }
  return out;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  RefuseIfDestroyed("no component can be added to");
  if (!type.create) throw std::logic_error("type " + type.name + " cannot be created");
  // The component's lists come from the world's memory too.
  const ObjectMemoryScope lists(world_.objectMemory());
  std::shared_ptr<Component> c = type.create(PoolAllocator<Component>(world_.objectMemory()));
  // Set only after the constructor has run, so a component's constructor cannot use transform(),
  // world() or type(). Both must be in place before the world hears of the component.
  c->object_ = this;
  c->type_ = &type;
  components_.push_back(c);
  NoteChanged();  // a body added here moves the colliders on and below this object
  if (!staged_) world_.OnComponentAdded(*c);
  return c.get();
}

}  // namespace engine
