#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/Routine.h"

namespace engine {

// How an operation's one argument arrives from an event list.
template <class A, class Enable = void>
struct ArgTraits;

template <class A>
struct ArgTraits<A, std::enable_if_t<std::is_integral_v<A> && !std::is_same_v<A, bool>>> {
  static constexpr ArgKind kind = ArgKind::Number;
  static A From(const Value& v) { return WholeNumberFrom<A>(v); }
};
template <class A>
struct ArgTraits<A, std::enable_if_t<std::is_floating_point_v<A>>> {
  static constexpr ArgKind kind = ArgKind::Number;
  static A From(const Value& v) { return RealFrom<A>(v); }
};
template <class A>
struct ArgTraits<A, std::enable_if_t<std::is_enum_v<A>>> {
  static constexpr ArgKind kind = ArgKind::Number;
  static A From(const Value& v) { return EnumFrom<A>(v); }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool From(const Value& v) { return v.AsBool(); }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::Text;
  static std::string From(const Value& v) { return v.AsString(); }
};
template <>
struct ArgTraits<const std::string&> : ArgTraits<std::string> {};
template <>
struct ArgTraits<GameObject*> {
  static constexpr ArgKind kind = ArgKind::Object;
  static GameObject* From(const Value& v) {
    if (v.Is<Ref<Component>>()) {
      Component* c = v.AsComponent().get();
      return c ? &c->gameObject() : nullptr;
    }
    return v.AsObject().get();
  }
};
template <>
struct ArgTraits<std::vector<Ref<GameObject>>> {
  static constexpr ArgKind kind = ArgKind::Objects;
  static std::vector<Ref<GameObject>> From(const Value& v) {
    std::vector<Ref<GameObject>> out;
    for (const Value& item : v.AsArray()) {
      GameObject* object = ArgTraits<GameObject*>::From(item);
      out.push_back(object ? object->ref() : Ref<GameObject>());
    }
    return out;
  }
};
template <>
struct ArgTraits<const std::vector<Ref<GameObject>>&> : ArgTraits<std::vector<Ref<GameObject>>> {};
template <class T>
struct ArgTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr ArgKind kind = ArgKind::Component;
  static T* From(const Value& v) {
    Component* c = v.AsComponent().get();
    if (c && !c->type().IsA(*TypeOf<T>::info)) {
      throw FieldError("expected a " + TypeOf<T>::info->name + ", got a " + c->type().name);
    }
    return static_cast<T*>(c);
  }
};

// An asset by its name in the asset list: looked up when the scene loads, so that an unknown name
// is a load error; a null argument passes no asset.
template <class T>
struct ArgTraits<Asset<T>> {
  static constexpr ArgKind kind = ArgKind::Asset;
  static Asset<T> From(const Value& v) {
    if (v.IsNull()) return {};
    const AssetValue& a = v.AsAsset();
    if (a.type != typeid(T)) throw FieldError("asset " + Quote(a.name) + " is of another kind");
    return Asset<T>{a.name, std::static_pointer_cast<T>(a.ptr)};
  }
  static Value Resolve(const Value& v, const LoadContext& ctx) {
    Asset<T> a = FieldTraits<Asset<T>>::From(v, ctx);
    if (!a) return Value();
    return Value(AssetValue{a.name, typeid(T), a.ptr});
  }
};
template <class T>
struct ArgTraits<const Asset<T>&> : ArgTraits<Asset<T>> {};

// Declares the fields and operations of one component type.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields.push_back(
        FieldInfo{std::move(name),
                  [member](const Component& c) {
                    return FieldTraits<M>::To(static_cast<const T&>(c).*member);
                  },
                  [member](Component& c, const Value& v, const LoadContext& ctx) {
                    static_cast<T&>(c).*member = FieldTraits<M>::From(v, ctx);
                  },
                  {}});
    if constexpr (CopyTraits<M>::direct) {
      info_.fields.back().copy = [member](const Component& from, Component& to,
                                          const CopyMap& map) {
        M& field = static_cast<T&>(to).*member;
        field = static_cast<const T&>(from).*member;
        CopyTraits<M>::Fix(field, map);
      };
    }
    return *this;
  }

  // A field naming an object that the component copies (FieldInfo::isTemplate).
  template <class C>
  TypeBuilder& TemplateField(std::string name, Ref<GameObject> C::*member) {
    Field(std::move(name), member);
    info_.fields.back().isTemplate = true;
    return *this;
  }

  // An operation that starts one of the component's routines, as a timed call or an event list
  // starts it by name; its first step runs inside the call.
  template <class C>
  TypeBuilder& RoutineOp(std::string name, engine::Routine (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    return Add(std::move(name), ArgKind::None,
               [fn](Component& c, const Value&) { c.StartRoutine((static_cast<T&>(c).*fn)()); });
  }

  // A field behind a getter and a setter, for a type that must see every change.
  template <class G, class S, class C>
  TypeBuilder& Field(std::string name, G (C::*get)() const, void (C::*set)(S)) {
    static_assert(std::is_base_of_v<C, T>);
    using M = std::remove_cvref_t<G>;
    info_.fields.push_back(FieldInfo{
        std::move(name),
        [get](const Component& c) { return FieldTraits<M>::To((static_cast<const T&>(c).*get)()); },
        [set](Component& c, const Value& v, const LoadContext& ctx) {
          (static_cast<T&>(c).*set)(FieldTraits<M>::From(v, ctx));
        },
        {}});
    if constexpr (CopyTraits<M>::direct) {
      info_.fields.back().copy = [get, set](const Component& from, Component& to,
                                            const CopyMap& map) {
        M value = (static_cast<const T&>(from).*get)();
        CopyTraits<M>::Fix(value, map);
        (static_cast<T&>(to).*set)(std::move(value));
      };
    }
    return *this;
  }

  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    return Add(std::move(name), ArgKind::None,
               [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); });
  }

  template <class C, class A>
  TypeBuilder& Op(std::string name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    return AddWithArg<A>(std::move(name), [fn](Component& c, const Value& v) {
      (static_cast<T&>(c).*fn)(ArgTraits<A>::From(v));
    });
  }

  // An operation that only the component's own timed calls and routines reach by name
  // (OperationInfo::isPrivate).
  template <class F>
  TypeBuilder& PrivateOp(std::string name, F fn) {
    Op(std::move(name), fn);
    info_.operations.back().isPrivate = true;
    return *this;
  }

  // An operation named after a field that sets it, as an event list sets "sprite".
  template <class M, class C>
  TypeBuilder& Setter(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return AddWithArg<M>(std::move(name), [member](Component& c, const Value& v) {
      static_cast<T&>(c).*member = ArgTraits<M>::From(v);
    });
  }

  // A routine that the component's own code starts by name (Component::StartRoutine). Unlike
  // RoutineOp it is no operation: routines have names of their own, so a routine and an
  // operation may share one, as a character's idle routine and the switch of its flag do.
  TypeBuilder& NamedRoutine(std::string name, std::function<Routine(T&)> make) {
    for (const RoutineInfo& r : info_.routines) {
      if (r.name == name) throw std::logic_error(info_.name + "." + name + " is registered twice");
    }
    info_.routines.push_back(
        RoutineInfo{std::move(name), [make](Component& c) { return make(static_cast<T&>(c)); }});
    return *this;
  }

  // The type's late step runs after every other type's, wherever its components stand.
  TypeBuilder& LateLast() {
    info_.hooks.lateLast = true;
    return *this;
  }

  // A check of the settings once a scene has set every field of every object.
  template <class C>
  TypeBuilder& Check(void (C::*fn)() const) {
    static_assert(std::is_base_of_v<C, T>);
    info_.check = [fn](const Component& c) { (static_cast<const T&>(c).*fn)(); };
    return *this;
  }

  // What the component will look up by name once it runs, for the scene checker.
  template <class C>
  TypeBuilder& Needs(void (C::*fn)(SceneNeeds&) const) {
    static_assert(std::is_base_of_v<C, T>);
    info_.needs = [fn](const Component& c, SceneNeeds& needs) {
      (static_cast<const T&>(c).*fn)(needs);
    };
    return *this;
  }

  // An operation with a body of its own (static operations, setters of engine state).
  TypeBuilder& Op(std::string name, ArgKind arg, std::function<void(T&, const Value&)> body) {
    return Add(std::move(name), arg,
               [body](Component& c, const Value& v) { body(static_cast<T&>(c), v); });
  }

 private:
  template <class A>
  TypeBuilder& AddWithArg(std::string name, std::function<void(Component&, const Value&)> call) {
    std::function<Value(const Value&, const LoadContext&)> resolve;
    if constexpr (ArgTraits<A>::kind == ArgKind::Asset) resolve = &ArgTraits<A>::Resolve;
    return Add(
        std::move(name), ArgTraits<A>::kind, std::move(call),
        [](const Value& v) { (void)ArgTraits<A>::From(v); }, std::move(resolve));
  }

  TypeBuilder& Add(std::string name, ArgKind arg,
                   std::function<void(Component&, const Value&)> call,
                   std::function<void(const Value&)> check = {},
                   std::function<Value(const Value&, const LoadContext&)> resolve = {}) {
    if (info_.FindOperation(name)) {
      throw std::logic_error(info_.name + "." + name + " is registered twice");
    }
    info_.operations.push_back(OperationInfo{
        std::move(name), arg, false, std::move(call), {}, std::move(check), std::move(resolve)});
    return *this;
  }
  TypeInfo& info_;
};

// Every component type and operation the engine and the game know by name.
class Registry {
 public:
  static Registry& Get();

  template <class T, class Base = Component>
  TypeBuilder<T> Register(std::string name) {
    if (TypeOf<T>::info) throw std::logic_error("type " + name + " is registered twice");
    TypeInfo& info = types_.emplace_back();
    info.name = std::move(name);
    info.base = TypeOf<Base>::info;
    if constexpr (!std::is_abstract_v<T> && !std::is_same_v<T, Component> &&
                  std::is_default_constructible_v<T>) {
      info.create = [](const PoolAllocator<Component>& memory) {
        return std::allocate_shared<T>(PoolAllocator<T>(memory));
      };
    }
    info.hooks = HooksOf<T>();
    info.reports = ReportsOf<T>();
    TypeOf<T>::info = &info;
    return TypeBuilder<T>(info);
  }

  // The operations of scene objects themselves ("GameObject.SetActive").
  void ObjectOp(std::string name, ArgKind arg, std::function<void(GameObject&, const Value&)> body);
  const OperationInfo* FindObjectOp(std::string_view name) const;

  const TypeInfo* Find(std::string_view name) const;
  // The type that declares a component operation.
  const TypeInfo* OwnerOf(const OperationInfo& op) const;
  // "Type.Operation" for every operation that event lists reach, in registration order.
  std::vector<std::string> OperationNames() const;

 private:
  Registry();

  // A hook that T (or a base between it and Component) overrides names a member of that class.
  template <class T>
  static FrameHooks HooksOf() {
    using Hook = void (Component::*)();
    return FrameHooks{!std::is_same_v<decltype(&T::FixedUpdate), Hook>,
                      !std::is_same_v<decltype(&T::Update), Hook>,
                      !std::is_same_v<decltype(&T::LateUpdate), Hook>};
  }
  template <class T>
  static ReportHooks ReportsOf() {
    using Report = void (Component::*)(BoxCollider&);
    return ReportHooks{!std::is_same_v<decltype(&T::OnTriggerEnter), Report> ||
                       !std::is_same_v<decltype(&T::OnTriggerStay), Report> ||
                       !std::is_same_v<decltype(&T::OnTriggerExit), Report>};
  }

  std::deque<TypeInfo> types_;
  TypeInfo objectType_;
};

}  // namespace engine
