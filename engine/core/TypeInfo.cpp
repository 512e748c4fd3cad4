/*
 * Answers questions about a component type by following its chain of base pointers. Lookups by
 * name try the type's own entries before those of its bases, so a derived entry hides a base's of
 * the same name, and null means the whole chain lacks it. The results point into the types' own
 * vectors, which must not grow or move while those pointers are in use.
 */
#include "engine/core/TypeInfo.h"

#include <algorithm>

namespace engine {

const char* ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Number:
      return "a number";
    case ArgKind::Bool:
      return "a bool";
    case ArgKind::Text:
      return "a text";
    case ArgKind::Object:
      return "a scene object";
    case ArgKind::Component:
      return "a component";
    case ArgKind::Asset:
      return "an asset";
    case ArgKind::Objects:
      return "a list of scene objects";
  }
  return "?";
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    // Compares addresses, not names, so a type must be described by one TypeInfo object. A type
    // counts as its own kind.
    if (t == &other) return true;
  }
  return false;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = std::find_if(t->fields.begin(), t->fields.end(),
                           [&](const FieldInfo& f) { return f.name == field; });
    if (it != t->fields.end()) return &*it;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = std::find_if(t->operations.begin(), t->operations.end(),
                           [&](const OperationInfo& o) { return o.name == op; });
    if (it != t->operations.end()) return &*it;
  }
  return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view routine) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = std::find_if(t->routines.begin(), t->routines.end(),
                           [&](const RoutineInfo& r) { return r.name == routine; });
    if (it != t->routines.end()) return &*it;
  }
  return nullptr;
}

const std::vector<const FieldInfo*>& TypeInfo::AllFields() const {
  if (!allFieldsKnown_) {
    // Copying the base's list first puts inherited fields ahead. Unlike FindField, this hides
    // nothing: a name declared in both types appears twice.
    if (base) allFields_ = base->AllFields();
    for (const FieldInfo& f : fields) allFields_.push_back(&f);
    allFieldsKnown_ = true;
  }
  return allFields_;
}

}  // namespace engine
