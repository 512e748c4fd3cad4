#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;
struct Value;

using ValueArray = std::vector<Value>;
struct ValueMember;

// A named asset (a clip, a sprite) of any kind, as a value carries it once its name has been
// looked up: what an event-list entry passes to an operation that takes an asset.
struct AssetValue {
  std::string name;
  std::type_index type{typeid(void)};
  std::shared_ptr<void> ptr;
};

// The members of a JSON-like object, in order. A class of its own so that Value's variant sees
// a complete type; the members are defined once ValueMember is.
class ValueMap {
 public:
  ValueMap();
  ValueMap(std::initializer_list<ValueMember> members);
  ValueMap(const ValueMap& other);
  ValueMap(ValueMap&& other) noexcept;
  ValueMap& operator=(const ValueMap& other);
  ValueMap& operator=(ValueMap&& other) noexcept;
  ~ValueMap();

  void push_back(ValueMember member);
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  const ValueMember* begin() const;
  const ValueMember* end() const;
  ValueMember* begin();
  ValueMember* end();

 private:
  std::vector<ValueMember> members_;
};

// A loosely typed value: what a scene file holds for a field, what an event-list entry passes
// to an operation, and what the registry hands between fields when a template is copied.
struct Value {
  using Variant = std::variant<std::monostate, bool, double, std::string, ValueArray, ValueMap,
                               Ref<GameObject>, Ref<Component>, AssetValue>;
  Variant v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(double d) : v(d) {}
  Value(float f) : v(static_cast<double>(f)) {}
  Value(int i) : v(static_cast<double>(i)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(ValueArray a) : v(std::move(a)) {}
  Value(ValueMap m) : v(std::move(m)) {}
  Value(Ref<GameObject> o) : v(std::move(o)) {}
  Value(Ref<Component> c) : v(std::move(c)) {}
  Value(AssetValue a) : v(std::move(a)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v);
  }

  // Typed access; each throws FieldError naming what was expected and what was found.
  bool AsBool() const;
  double AsNumber() const;
  // A number without a fraction between lowest and highest, both included.
  double AsWholeNumber(double lowest, double highest) const;
  // A number that a float holds without overflowing to infinity.
  float AsFloat() const;
  const std::string& AsString() const;
  const ValueArray& AsArray() const;
  const ValueMap& AsMap() const;
  Ref<GameObject> AsObject() const;
  Ref<Component> AsComponent() const;
  const AssetValue& AsAsset() const;

  // A member of a map value, or nullptr.
  const Value* Find(std::string_view key) const;

  const char* KindName() const;
};

struct ValueMember {
  std::string key;
  Value value;
};

inline ValueMap::ValueMap() = default;
inline ValueMap::ValueMap(std::initializer_list<ValueMember> members) : members_(members) {}
inline ValueMap::ValueMap(const ValueMap& other) = default;
inline ValueMap::ValueMap(ValueMap&& other) noexcept = default;
inline ValueMap& ValueMap::operator=(const ValueMap& other) = default;
inline ValueMap& ValueMap::operator=(ValueMap&& other) noexcept = default;
inline ValueMap::~ValueMap() = default;
inline void ValueMap::push_back(ValueMember member) {
  members_.push_back(std::move(member));
}
inline std::size_t ValueMap::size() const {
  return members_.size();
}
inline const ValueMember* ValueMap::begin() const {
  return members_.data();
}
inline const ValueMember* ValueMap::end() const {
  return members_.data() + members_.size();
}
inline ValueMember* ValueMap::begin() {
  return members_.data();
}
inline ValueMember* ValueMap::end() {
  return members_.data() + members_.size();
}

// A field or argument that does not fit. The scene loader adds the file and object path.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
