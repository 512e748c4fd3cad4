#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/core/Language.h"

namespace game {

// A record whose fields can be read and written by their exact names, as tagged values.
// Interface elements that show a saved figure use it.
class ReflectableClass {
 public:
  using Goals = std::array<bool, 5>;
  using FieldValue = std::variant<std::int32_t, float, bool, Language, Goals>;

  struct ReadResult {
    std::optional<FieldValue> value;
    std::string error;  // set when there is no value
  };

  virtual ~ReflectableClass() = default;

  ReadResult Read(std::string_view name) const;
  // The field as a T: nothing, with what was wrong, when there is no such field or it holds
  // another type.
  template <class T>
  std::optional<T> ReadAs(std::string_view name, std::string& error) const {
    ReadResult read = Read(name);
    if (!read.value) {
      error = std::move(read.error);
      return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&*read.value)) return *value;
    error = KindMismatch(name, read.value->index(), FieldValue(T{}).index());
    return std::nullopt;
  }
  // Empty on success; otherwise what was wrong, and the field is unchanged.
  std::string Write(std::string_view name, const FieldValue& value);

 protected:
  static std::string KindMismatch(std::string_view name, std::size_t held, std::size_t wanted);

  using Member = std::variant<std::int32_t*, float*, bool*, Language*, Goals*>;
  // The record's fields in declared order, with their names.
  virtual std::vector<std::pair<const char*, Member>> Members() = 0;
};

}  // namespace game
