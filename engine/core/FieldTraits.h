/*
 * Settles at compile time, for each type a component field can have, how it becomes a Value, how
 * it is read back and how it is copied with an object tree. Reading throws FieldError when a value
 * does not fit, and containers hand each item to the traits of the item type, so nested types work
 * without code of their own. A new field type needs a FieldTraits specialisation; a CopyTraits one
 * is needed only for copying without a Value, and its Fix must then reach every reference the type
 * holds.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Quote.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Value.h"

namespace engine {

// How a copy of an object tree takes a field straight across: `direct` types are assigned and
// then have their references pointed at the copies. The rest go through a Value.
template <class M, class Enable = void>
struct CopyTraits {
  // The default for types that are not listed: in a Value the references can be found by their
  // kind, whatever the type around them.
  static constexpr bool direct = false;
};

// Types that hold no reference at all.
struct PlainCopy {
  static constexpr bool direct = true;
  template <class M>
  static void Fix(M&, const CopyMap&) {}
};
template <class M>
struct CopyTraits<M, std::enable_if_t<std::is_arithmetic_v<M> || std::is_enum_v<M>>> : PlainCopy {};
template <>
struct CopyTraits<std::string> : PlainCopy {};
template <int N>
struct CopyTraits<glm::vec<N, float, glm::defaultp>> : PlainCopy {};
// The copy shares the resource with the original, as assignment copies only the name and the
// shared pointer.
template <class T>
struct CopyTraits<Asset<T>> : PlainCopy {};

template <>
struct CopyTraits<Ref<GameObject>> {
  static constexpr bool direct = true;
  static void Fix(Ref<GameObject>& r, const CopyMap& map) { map.Fix(r); }
};
template <class T>
struct CopyTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool direct = true;
  static void Fix(Ref<T>& r, const CopyMap& map) {
    // A CopyMap knows references to components only by their base type, so the reference is
    // widened, fixed and narrowed again. Narrowing holds because the cloner creates each copy with
    // the type of its original.
    Ref<Component> c(r);
    map.Fix(c);
    r = c.template StaticCast<T>();
  }
};
template <class M, class A>
struct CopyTraits<std::vector<M, A>> {
  // A list can be assigned directly only if its items can; otherwise the whole list goes through a
  // Value.
  static constexpr bool direct = CopyTraits<M>::direct;
  static void Fix(std::vector<M, A>& list, const CopyMap& map) {
    for (M& m : list) CopyTraits<M>::Fix(m, map);
  }
};
template <class M, std::size_t N>
struct CopyTraits<std::array<M, N>> {
  static constexpr bool direct = CopyTraits<M>::direct;
  static void Fix(std::array<M, N>& list, const CopyMap& map) {
    for (M& m : list) CopyTraits<M>::Fix(m, map);
  }
};

// How a field type turns into a Value and back. One specialisation per kind of field.
template <class M, class Enable = void>
struct FieldTraits;

// A whole number that fits M: a fraction or an overflow is refused rather than cut.
template <class M>
M WholeNumberFrom(const Value& v) {
  using Limits = std::numeric_limits<M>;
  double highest = static_cast<double>(Limits::max());
  // A 64-bit maximum rounds up as a double; the double just below it still fits.
  if constexpr (Limits::digits > std::numeric_limits<double>::digits) {
    // For a signed 64-bit type the maximum 9223372036854775807 becomes 9223372036854775808 as a
    // double, one too many for the type. The next double below is 9223372036854774784, which fits.
    highest = std::nextafter(highest, 0.0);
  }
  // The limits have to be applied before the cast, because converting a double outside the range
  // of M is undefined. An 8-bit unsigned field, for instance, passes 0 and 255 as its limits.
  return static_cast<M>(v.AsWholeNumber(static_cast<double>(Limits::min()), highest));
}

// An enumeration declares its values next to itself as `constexpr int EnumValueCount(E)`,
// found by argument-dependent lookup; its values run from 0 to that count less one.
template <class E>
concept CountedEnum = std::is_enum_v<E> && requires {
  EnumValueCount(E{});
};

template <class E>
E EnumFrom(const Value& v) {
  // Without this, an enum lacking its count would fail with a less helpful error at the call
  // below.
  static_assert(CountedEnum<E>, "declare constexpr int EnumValueCount(E) next to the enum");
  constexpr int count = EnumValueCount(E{});
  // A count of 3 admits 0, 1 and 2. An enum with gaps or negative values does not suit this
  // scheme, as only the range is tested.
  return static_cast<E>(v.AsWholeNumber(0, count - 1));
}

template <class M>
M RealFrom(const Value& v) {
  if constexpr (std::is_same_v<M, float>) {
    return v.AsFloat();
  } else {
    return static_cast<M>(v.AsNumber());
  }
}

// The language counts bool as an integral type; it is kept out here so that it is read as true or
// false and not as a number.
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  // A double holds whole numbers exactly up to 2^53; larger 64-bit values may be rounded.
  static Value To(const M& m) { return Value(static_cast<double>(m)); }
  static M From(const Value& v, const LoadContext&) { return WholeNumberFrom<M>(v); }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
  using Int = std::underlying_type_t<M>;
  static Value To(const M& m) { return Value(static_cast<double>(static_cast<Int>(m))); }
  static M From(const Value& v, const LoadContext&) { return EnumFrom<M>(v); }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
  static Value To(const M& m) { return Value(static_cast<double>(m)); }
  static M From(const Value& v, const LoadContext&) { return RealFrom<M>(v); }
};

template <>
struct FieldTraits<bool> {
  static Value To(bool b) { return Value(b); }
  static bool From(const Value& v, const LoadContext&) { return v.AsBool(); }
};

template <>
struct FieldTraits<std::string> {
  static Value To(const std::string& s) { return Value(s); }
  static std::string From(const Value& v, const LoadContext&) { return v.AsString(); }
};

template <int N>
struct VectorTraits {
  using Vec = glm::vec<N, float, glm::defaultp>;
  // A vector is written as a plain list of its components, so a vec3 becomes three numbers in x,
  // y, z order.
  static Value To(const Vec& m) {
    ValueArray a;
    for (int i = 0; i < N; ++i) a.emplace_back(m[i]);
    return Value(std::move(a));
  }
  static Vec From(const Value& v, const LoadContext&) {
    const ValueArray& a = v.AsArray();
    // The count must match exactly: two numbers for a vec3 give "expected 3 numbers, got 2"
    // instead of a z filled in.
    if (a.size() != static_cast<std::size_t>(N)) {
      throw FieldError("expected " + std::to_string(N) + " numbers, got " +
                       std::to_string(a.size()));
    }
    Vec out;
    for (int i = 0; i < N; ++i) out[i] = a[i].AsFloat();
    return out;
  }
};
template <>
struct FieldTraits<glm::vec2> : VectorTraits<2> {};
template <>
struct FieldTraits<glm::vec3> : VectorTraits<3> {};
template <>
struct FieldTraits<glm::vec4> : VectorTraits<4> {};

// An object reference: a scene path while loading, a handle when copying.
inline Ref<GameObject> ObjectFromValue(const Value& v, const LoadContext& ctx) {
  if (v.Is<std::string>()) {
    // The resolver may be empty, in which case every path fails as not found.
    Ref<GameObject> found = ctx.resolve ? ctx.resolve(v.AsString()) : Ref<GameObject>();
    if (!found) throw FieldError("no object at path " + Quote(v.AsString()));
    return found;
  }
  // A component handle stands for the object it sits on. If the component is gone the result is an
  // empty reference and not an error, unlike a path that leads nowhere.
  if (v.Is<Ref<Component>>()) {
    Component* c = v.AsComponent().get();
    return c ? c->gameObject().ref() : Ref<GameObject>();
  }
  return v.AsObject();
}

template <>
struct FieldTraits<Ref<GameObject>> {
  static Value To(const Ref<GameObject>& r) { return Value(r); }
  static Ref<GameObject> From(const Value& v, const LoadContext& ctx) {
    return ObjectFromValue(v, ctx);
  }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  // Widened to the base type, the only form of component reference a Value carries.
  static Value To(const Ref<T>& r) { return Value(Ref<Component>(r)); }
  static Ref<T> From(const Value& v, const LoadContext& ctx) {
    const TypeInfo& type = *TypeOf<T>::info;
    if (v.Is<Ref<Component>>()) {
      Ref<Component> c = v.AsComponent();
      // The static cast below relies on this test, as it checks nothing itself. An empty handle
      // passes and stays empty.
      if (c && !c->type().IsA(type)) {
        throw FieldError("expected a " + type.name + ", got a " + c->type().name);
      }
      return c.template StaticCast<T>();
    }
    // A path or an object handle names the object, and the field's type picks the component on it.
    // An empty object gives an empty reference, but a live object without such a component is an
    // error.
    Ref<GameObject> object = ObjectFromValue(v, ctx);
    if (!object) return {};
    Component* c = object->GetComponent(type);
    if (!c) throw FieldError("object " + Quote(object->Path()) + " has no " + type.name);
    return c->ref<T>();
  }
};

template <class T>
struct FieldTraits<Asset<T>> {
  // Only the name is written; reading looks the pointer up again.
  static Value To(const Asset<T>& a) { return Value(a.name); }
  static Asset<T> From(const Value& v, const LoadContext& ctx) {
    Asset<T> a{v.AsString(), nullptr};
    // An empty name means that no asset is set, which is valid and leaves the pointer null.
    if (a.name.empty()) return a;
    // Assets are stored by type and name together, so a name that exists only for another type is
    // reported as unknown.
    a.ptr = ctx.assets.template Find<T>(a.name);
    if (!a.ptr) throw FieldError("unknown asset " + Quote(a.name));
    return a;
  }
};

// Reads one item of a list, naming the item in its error.
template <class M>
struct VectorItems {
  static M ItemFrom(const ValueArray& a, std::size_t i, const LoadContext& ctx) {
    try {
      return FieldTraits<M>::From(a[i], ctx);
    } catch (const FieldError& e) {
      // Nested lists add one prefix per level, as in "item 2: item 0: ...", which leads to the
      // exact spot.
      throw FieldError("item " + std::to_string(i) + ": " + e.what());
    }
  }
};

// The allocator is left open, so vectors with an allocator of their own are covered too.
template <class M, class A>
struct FieldTraits<std::vector<M, A>> {
  static Value To(const std::vector<M, A>& list) {
    ValueArray a;
    for (const M& m : list) a.push_back(FieldTraits<M>::To(m));
    return Value(std::move(a));
  }
  static std::vector<M, A> From(const Value& v, const LoadContext& ctx) {
    std::vector<M, A> out;
    const ValueArray& a = v.AsArray();
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(VectorItems<M>::ItemFrom(a, i, ctx));
    return out;
  }
};

// A list whose items carry a name that must be unique in it, such as clips or parameters.
template <class L>
L NamedListFrom(const Value& v, const LoadContext& ctx, const char* what) {
  using M = typename L::value_type;
  L out;
  const ValueArray& a = v.AsArray();
  for (std::size_t i = 0; i < a.size(); ++i) {
    out.push_back(VectorItems<M>::ItemFrom(a, i, ctx));
    const std::string& name = out.back().name;
    // The new item is already in the list and counts itself, so only a second match is a
    // duplicate. For the names a, b, a the third item gives a count of 2 and throws. Each item is
    // compared with all before it, which suits short lists.
    if (std::count_if(out.begin(), out.end(), [&](const M& m) { return m.name == name; }) > 1) {
      throw FieldError(std::string(what) + " " + Quote(name) + " is declared twice");
    }
  }
  return out;
}

template <class M, std::size_t N>
struct FieldTraits<std::array<M, N>> {
  static Value To(const std::array<M, N>& list) {
    ValueArray a;
    for (const M& m : list) a.push_back(FieldTraits<M>::To(m));
    return Value(std::move(a));
  }
  static std::array<M, N> From(const Value& v, const LoadContext& ctx) {
    const ValueArray& a = v.AsArray();
    // The size is part of the type, so a shorter or longer list is refused instead of being padded
    // or cut.
    if (a.size() != N) {
      throw FieldError("expected " + std::to_string(N) + " items, got " + std::to_string(a.size()));
    }
    std::array<M, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = FieldTraits<M>::From(a[i], ctx);
    return out;
  }
};

}  // namespace engine
