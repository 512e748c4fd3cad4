/*
 * Finds a record's field by walking the list that Members() returns and copies the value out or in
 * through the typed pointer stored beside the name. An unknown name or a wrong type comes back as
 * error text.
 */
#include "game/core/ReflectableClass.h"

#include <fmt/format.h>

namespace game {

namespace {

// The index is a variant index, so the names must keep the order of the alternatives in
// FieldValue: 0 is the integer, 3 is Language.
const char* KindName(std::size_t index) {
  static constexpr const char* kNames[] = {"a 32-bit integer", "a float", "a bool", "a Language",
                                           "an array of 5 bools"};
  return kNames[index];
}

}  // namespace

ReflectableClass::ReadResult ReflectableClass::Read(std::string_view name) const {
  // Members() hands out pointers for writing too; reading through them changes nothing.
  auto members = const_cast<ReflectableClass*>(this)->Members();
  for (const auto& [fieldName, member] : members) {
    if (name != fieldName) continue;
    return {std::visit([](auto* p) { return FieldValue(*p); }, member), {}};
  }
  return {std::nullopt, fmt::format("the record has no field '{}'", name)};
}

std::string ReflectableClass::Write(std::string_view name, const FieldValue& value) {
  for (const auto& [fieldName, member] : Members()) {
    if (name != fieldName) continue;
    // Comparing indexes works because Member lists its pointers in the order of FieldValue's
    // types; once they match, std::get below cannot throw.
    if (member.index() != value.index()) return KindMismatch(name, member.index(), value.index());
    std::visit([&](auto* p) { *p = std::get<std::remove_reference_t<decltype(*p)>>(value); },
               member);
    return {};
  }
  return fmt::format("the record has no field '{}'", name);
}

std::string ReflectableClass::KindMismatch(std::string_view name, std::size_t held,
                                           std::size_t wanted) {
  return fmt::format("field '{}' holds {}, not {}", name, KindName(held), KindName(wanted));
}

}  // namespace game
