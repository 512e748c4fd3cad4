#pragma once

#include <stdexcept>
#include <string>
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
using ValueMap = std::vector<ValueMember>;

// A loosely typed value: what a scene file holds for a field, what an event-list entry passes
// to an operation, and what the registry hands between fields when a template is copied.
struct Value {
  using Variant = std::variant<std::monostate, bool, double, std::string, ValueArray, ValueMap,
                               Ref<GameObject>, Ref<Component>>;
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

  bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v);
  }

  // Typed access; each throws FieldError naming what was expected and what was found.
  bool AsBool() const;
  double AsNumber() const;
  const std::string& AsString() const;
  const ValueArray& AsArray() const;
  const ValueMap& AsMap() const;
  Ref<GameObject> AsObject() const;
  Ref<Component> AsComponent() const;

  // A member of a map value, or nullptr.
  const Value* Find(std::string_view key) const;

  const char* KindName() const;
};

struct ValueMember {
  std::string key;
  Value value;
};

// A field or argument that does not fit. The scene loader adds the file and object path.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
