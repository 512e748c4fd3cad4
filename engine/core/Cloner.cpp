#include "engine/core/Cloner.h"

#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

using ObjectMap = std::unordered_map<const GameObject*, Ref<GameObject>>;
using ComponentMap = std::unordered_map<const Component*, Ref<Component>>;

// References that point into the original are pointed at the copy instead.
void Remap(Value& value, const ObjectMap& objects, const ComponentMap& components) {
  if (auto* o = std::get_if<Ref<GameObject>>(&value.v)) {
    auto it = objects.find(o->get());
    if (it != objects.end()) *o = it->second;
  } else if (auto* c = std::get_if<Ref<Component>>(&value.v)) {
    auto it = components.find(c->get());
    if (it != components.end()) *c = it->second;
  } else if (auto* a = std::get_if<ValueArray>(&value.v)) {
    for (Value& item : *a) Remap(item, objects, components);
  } else if (auto* m = std::get_if<ValueMap>(&value.v)) {
    for (ValueMember& member : *m) Remap(member.value, objects, components);
  }
}

// The components a copy is made of: those not on their way out.
std::vector<Component*> Living(const GameObject& object) {
  std::vector<Component*> out;
  for (const auto& c : object.components()) {
    if (!c->destroyPending()) out.push_back(c.get());
  }
  return out;
}

}  // namespace

std::shared_ptr<GameObject> Cloner::Copy(GameObject& original) {
  std::shared_ptr<GameObject> root = CloneTree(original);
  root->SetName(original.name() + "(Clone)");
  CopyFields();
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
  for (Component* c : Living(original)) copy->AddComponent(c->type())->SetEnabled(c->enabled());
  for (const auto& child : original.children()) {
    if (!child->destroyPending()) world_.AddStagedChild(*copy, CloneTree(*child));
  }
  return copy;
}

void Cloner::CopyFields() const {
  ObjectMap objects;
  ComponentMap components;
  for (auto [from, to] : pairs_) {
    objects[from] = to->ref();
    const std::vector<Component*> originals = Living(*from);
    for (std::size_t i = 0; i < originals.size(); ++i) {
      components[originals[i]] = to->components()[i]->ref();
    }
  }
  const LoadContext ctx{world_.assets(), {}};
  for (auto [from, to] : pairs_) {
    const std::vector<Component*> originals = Living(*from);
    for (std::size_t i = 0; i < originals.size(); ++i) {
      Component& target = *to->components()[i];
      for (const FieldInfo* field : originals[i]->type().AllFields()) {
        Value value = field->get(*originals[i]);
        Remap(value, objects, components);
        field->set(target, value, ctx);
      }
    }
  }
}

}  // namespace engine
