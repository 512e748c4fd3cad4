/*
 * Holds the table of component types and their named operations, plus a separate entry for
 * operations on the game object itself. The constructor fills in the built-in ones; lookups then
 * search by name, or by address for an operation's owner.
 */
#include "engine/core/Registry.h"

#include <algorithm>

namespace engine {

// Built on the first call, so it is ready even for callers that run during static initialisation.
// The constructor must not call Get, which would re-enter that initialisation.
Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

Registry::Registry() {
  objectType_.name = "GameObject";
  // Every component is a behaviour that can be switched on and off by name.
  Register<Component, void>("Behaviour")
      .Op("enabled", ArgKind::Bool, [](Component& c, const Value& v) { c.SetEnabled(v.AsBool()); });
  ObjectOp("SetActive", ArgKind::Bool,
           [](GameObject& o, const Value& v) { o.SetActive(v.AsBool()); });
}

void Registry::ObjectOp(std::string name, ArgKind arg,
                        std::function<void(GameObject&, const Value&)> body) {
  objectType_.operations.push_back(
      OperationInfo{std::move(name), arg, false, {}, std::move(body), {}, {}});
}

const OperationInfo* Registry::FindObjectOp(std::string_view name) const {
  return objectType_.FindOperation(name);
}

// Searches types_ alone, so the object's own entry in objectType_ is not found here. Null when no
// name matches.
const TypeInfo* Registry::Find(std::string_view name) const {
  auto it =
      std::find_if(types_.begin(), types_.end(), [&](const TypeInfo& t) { return t.name == name; });
  return it == types_.end() ? nullptr : &*it;
}

// Compares addresses, because two types may have operations of the same name. `op` must therefore
// be the stored one: a copy, or an operation of the game object, throws.
const TypeInfo* Registry::OwnerOf(const OperationInfo& op) const {
  for (const TypeInfo& type : types_) {
    for (const OperationInfo& own : type.operations) {
      if (&own == &op) return &type;
    }
  }
  throw std::logic_error("operation " + op.name + " belongs to no registered type");
}

std::vector<std::string> Registry::OperationNames() const {
  std::vector<std::string> out;
  for (const OperationInfo& op : objectType_.operations) out.push_back("GameObject." + op.name);
  for (const TypeInfo& type : types_) {
    for (const OperationInfo& op : type.operations) {
      if (!op.isPrivate) out.push_back(type.name + "." + op.name);
    }
  }
  return out;
}

}  // namespace engine
