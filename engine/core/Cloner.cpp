/*
 * Builds a staged copy of an object tree in two passes. CloneTree first makes the objects and
 * their bare components, noting each original beside its copy in pairs_; MapCopies turns those
 * pairs into sorted tables; only then does CopyFields fill the fields. The order matters because a
 * field may refer to an object later in the tree, whose copy has to exist before the reference can
 * be moved to it.
 */
#include "engine/core/Cloner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// What the list maps `key` to, or nullptr.
template <class K, class V>
const V* Lookup(const std::vector<std::pair<K, V>>& sorted, K key) {
  // Binary search, so the list must have been through SortByKey since its last insertion.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                             [](const auto& entry, K k) { return entry.first < k; });
  return it != sorted.end() && it->first == key ? &it->second : nullptr;
}

template <class K, class V>
void SortByKey(std::vector<std::pair<K, V>>& list) {
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Calls `f(original, copy)` for the components a copy is made of: those not on their way out,
// which the copy holds in the same order.
template <class F>
void ForEachCopied(const GameObject& from, const GameObject& to, F f) {
  // The index moves only for components that were copied. With A, B and C where B is being
  // destroyed, the copy holds A and C, so C at place 2 pairs with the copy's place 1. CloneTree
  // must skip by the same test, or the pairs would shift.
  std::size_t i = 0;
  for (const auto& c : from.components()) {
    if (!c->destroyPending()) f(*c, *to.components()[i++]);
  }
}

}  // namespace

std::shared_ptr<GameObject> Cloner::Copy(GameObject& original) {
  // Lists copied item by item (an event list in a list of them) land in the world's memory.
  const ObjectMemoryScope lists(world_.objectMemory());
  // The previous copy leaves its raw pointers here, and they may no longer point at live objects.
  pairs_.clear();
  std::shared_ptr<GameObject> root = CloneTree(original);
  // Only the root gets the suffix; CloneTree gives the children their original names.
  cloneName_ = original.name();
  cloneName_ += "(Clone)";
  root->SetName(cloneName_);
  MapCopies();
  CopyFields();
  objects_.clear();
  components_.clear();
  return root;
}

std::shared_ptr<GameObject> Cloner::CloneTree(GameObject& original) {
  auto copy = world_.NewStaged(original.name());
  copy->SetTag(original.tag());
  copy->SetActive(original.activeSelf());
  const Transform& from = original.transform();
  Transform& to = copy->transform();
  to.SetLocalPosition(from.localPosition());
  to.SetLocalRotation(from.localRotation());
  to.SetLocalScale(from.localScale());
  pairs_.emplace_back(&original, copy.get());
  for (const auto& c : original.components()) {
    // On a staged object SetEnabled only stores the flag, so no hook runs before the fields are
    // filled.
    if (!c->destroyPending()) copy->AddComponent(c->type())->SetEnabled(c->enabled());
  }
  for (const auto& child : original.children()) {
    // A child being destroyed is left out with its whole subtree. References to anything in it
    // find no entry in the tables and keep pointing at the original.
    if (!child->destroyPending()) world_.AddStagedChild(*copy, CloneTree(*child));
  }
  return copy;
}

void Cloner::MapCopies() {
  for (auto [from, to] : pairs_) {
    objects_.emplace_back(from, to->ref());
    ForEachCopied(*from, *to, [this](const Component& original, Component& copy) {
      components_.emplace_back(&original, copy.ref());
    });
  }
  // Sorted once after all insertions, as Lookup needs; from here to the end of the copy the tables
  // are only read.
  SortByKey(objects_);
  SortByKey(components_);
}

void Cloner::CopyFields() const {
  for (auto [from, to] : pairs_) {
    ForEachCopied(*from, *to, [this](const Component& original, Component& copy) {
      for (const FieldInfo* field : original.type().AllFields()) CopyField(*field, original, copy);
    });
  }
}

void Cloner::CopyField(const FieldInfo& field, const Component& from, Component& to) const {
  // Fields with a direct copy skip the Value and call back into Fix through the CopyMap base. The
  // others are read into a Value, fixed there and written to the copy.
  if (field.copy) {
    field.copy(from, to, *this);
    return;
  }
  Value value = field.get(from);
  Fix(value);
  field.set(to, value, LoadContext{world_.assets(), {}});
}

// References that point into the original are pointed at the copy instead.
void Cloner::Fix(Ref<GameObject>& object) const {
  // An empty reference, or one to something outside the copied tree, has no entry and is left as
  // it is.
  if (const auto* copy = Lookup(objects_, static_cast<const GameObject*>(object.get()))) {
    object = *copy;
  }
}

void Cloner::Fix(Ref<Component>& component) const {
  if (const auto* copy = Lookup(components_, static_cast<const Component*>(component.get()))) {
    component = *copy;
  }
}

// Lists and maps are searched to any depth, since a reference may sit inside nested items. The
// remaining kinds are left untouched.
void Cloner::Fix(Value& value) const {
  if (auto* o = std::get_if<Ref<GameObject>>(&value.v)) {
    Fix(*o);
  } else if (auto* c = std::get_if<Ref<Component>>(&value.v)) {
    Fix(*c);
  } else if (auto* a = std::get_if<ValueArray>(&value.v)) {
    for (Value& item : *a) Fix(item);
  } else if (auto* m = std::get_if<ValueMap>(&value.v)) {
    for (ValueMember& member : *m) Fix(member.value);
  }
}

}  // namespace engine
