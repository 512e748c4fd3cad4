/*
 * Typed reading of a loosely typed value. Kinds are not converted into one another: a mismatch
 * throws a FieldError that names the expected and the found kind. The numeric readers build on
 * AsNumber and add their own limits, while the two reference readers also take null, as an empty
 * reference.
 */
#include "engine/core/Value.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {

namespace {

// The result refers into the value itself, so it holds only while that value lives and is not
// reassigned.
template <class T>
const T& Expect(const Value& value, const char* expected) {
  if (const T* p = std::get_if<T>(&value.v)) return *p;
  throw FieldError(fmt::format("expected {}, got {}", expected, value.KindName()));
}

}  // namespace

bool Value::AsBool() const {
  return Expect<bool>(*this, "true or false");
}
double Value::AsNumber() const {
  return Expect<double>(*this, "a number");
}
double Value::AsWholeNumber(double lowest, double highest) const {
  const double n = AsNumber();
  // 2.5 fails because its floor is 2; NaN fails too, as it equals nothing.
  if (n != std::floor(n)) throw FieldError(fmt::format("expected a whole number, got {}", n));
  if (n < lowest || n > highest) {
    throw FieldError(fmt::format("{} is out of range ({} to {})", n, lowest, highest));
  }
  return n;
}

float Value::AsFloat() const {
  const double n = AsNumber();
  // Tested before the cast, since converting a double beyond float's range is undefined: 1e39 is
  // refused.
  if (std::abs(n) > std::numeric_limits<float>::max()) {
    throw FieldError(fmt::format("{} is out of range for a float", n));
  }
  return static_cast<float>(n);
}

const std::string& Value::AsString() const {
  return Expect<std::string>(*this, "a text");
}
const ValueArray& Value::AsArray() const {
  return Expect<ValueArray>(*this, "an array");
}
const ValueMap& Value::AsMap() const {
  return Expect<ValueMap>(*this, "an object");
}

Ref<GameObject> Value::AsObject() const {
  if (IsNull()) return {};
  return Expect<Ref<GameObject>>(*this, "a scene object reference");
}

Ref<Component> Value::AsComponent() const {
  if (IsNull()) return {};
  return Expect<Ref<Component>>(*this, "a component reference");
}

const AssetValue& Value::AsAsset() const {
  return Expect<AssetValue>(*this, "an asset");
}

const Value* Value::Find(std::string_view key) const {
  // A value that isn't a map has no members and gives nullptr instead of throwing. With duplicate
  // keys the first wins.
  if (const auto* map = std::get_if<ValueMap>(&v)) {
    for (const auto& member : *map) {
      if (member.key == key) return &member.value;
    }
  }
  return nullptr;
}

const char* Value::KindName() const {
  // The numbers follow the order of the alternatives in Value::Variant, so the two must change
  // together.
  switch (v.index()) {
    case 0:
      return "null";
    case 1:
      return "a bool";
    case 2:
      return "a number";
    case 3:
      return "a text";
    case 4:
      return "an array";
    case 5:
      return "an object";
    case 6:
      return "a scene object reference";
    case 7:
      return "a component reference";
    default:
      return "an asset";
  }
}

}  // namespace engine
