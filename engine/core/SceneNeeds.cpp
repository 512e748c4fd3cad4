/*
 * Walks an object tree and lets component types declare which objects they will look up by name.
 * Ask passes this collector to a type's needs callback, which can search through Object and Child;
 * a failed search returns null and usually adds a line to missing_. asking_ ties the steps
 * together, so that Report can name the component behind a line.
 */
#include "engine/core/SceneNeeds.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quote.h"

namespace engine {

namespace {

// The first object of that name, depth first as the world finds it; with activeOnly, as a
// look-up by name finds it.
template <class List>
const GameObject* Named(const List& list, std::string_view name, bool activeOnly) {
  for (const auto& object : list) {
    // Skips the whole subtree: an active B below an inactive A is found only with activeOnly
    // false.
    if (activeOnly && !object->activeSelf()) continue;
    if (object->name() == name) return object.get();
    if (const GameObject* found = Named(object->children(), name, activeOnly)) return found;
  }
  return nullptr;
}

}  // namespace

// Keeps a reference to the list, not a copy, so the caller's vector must outlive this object.
SceneNeeds::SceneNeeds(const std::vector<std::shared_ptr<GameObject>>& objects, bool piece)
    : objects_(objects), piece_(piece) {}

const GameObject* SceneNeeds::Object(std::string_view name) {
  if (const GameObject* found = Named(objects_, name, true)) return found;
  if (piece_) return nullptr;
  // This second search only picks the wording; the result is null either way.
  if (Named(objects_, name, false)) {
    Report(
        fmt::format("looks up {} by name, and the only objects of that name are inactive, "
                    "which a look-up by name does not find",
                    Quote(name)));
  } else {
    Report(
        fmt::format("looks up {} by name, and the scene has no object of that name", Quote(name)));
  }
  return nullptr;
}

const GameObject* SceneNeeds::Child(const GameObject& from, std::string_view path,
                                    std::string_view wanted) {
  if (const GameObject* found = from.FindChild(path)) return found;
  const std::string by = wanted.empty() ? std::string() : fmt::format(" (for {})", wanted);
  // Outside Ask asking_ is null, so the message then names `from` by its path.
  if (asking_ && &from == &asking_->gameObject()) {
    Report(fmt::format("looks up its child {}, which is not there{}", Quote(path), by));
  } else {
    Report(fmt::format("looks up {} below {}, which is not there{}", Quote(path),
                       Quote(from.Path()), by));
  }
  return nullptr;
}

void SceneNeeds::Ask(const GameObject& root) {
  for (const auto& component : root.components()) {
    // The nearest type up the base chain that declares needs answers alone; its bases' needs are
    // not called as well.
    const TypeInfo* type = &component->type();
    while (type && !type->needs) type = type->base;
    if (!type) continue;
    asking_ = component.get();
    type->needs(*component, *this);
    asking_ = nullptr;
  }
  for (const auto& child : root.children()) Ask(*child);
}

void SceneNeeds::Report(const std::string& what) {
  const std::string who = asking_
                              ? fmt::format("object {} ({}) ", Quote(asking_->gameObject().Path()),
                                            asking_->type().name)
                              : std::string();
  missing_.push_back(who + what);
}

}  // namespace engine
