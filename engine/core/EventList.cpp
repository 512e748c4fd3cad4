/*
 * Runs event lists and turns them into values and back. Invoke copies the entries into a buffer
 * kept for its nesting depth and calls each through its operation's function, while two
 * thread-local variables track the depth and the calling entry. When a list is read, EntryFrom
 * finds the target, then the component and operation, resolves the argument and checks its kind
 * before Add takes the entry. To writes live handles, or for a dead entry an empty target with the
 * names alone, which DeadEntryFrom reads back.
 */
#include "engine/core/EventList.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// How many lists are running on this thread, and the entry that called the innermost one.
thread_local int runningLists = 0;
thread_local const EventEntry* callingEntry = nullptr;

std::string Describe(const EventEntry& e) {
  const Component* component = e.component.get();
  const std::string type = e.op->callObject ? "GameObject" : component->type().name;
  return fmt::format("{}.{} on '{}'", type, e.op->name, e.target->Path());
}

// A list run from inside another must not overwrite the entries its caller is still walking, so
// each depth up to kMaxDepth has a buffer of its own on each thread.
std::vector<EventEntry>& CopyBuffer(int depth) {
  thread_local std::array<std::vector<EventEntry>, EventList::kMaxDepth> buffers;
  return buffers[static_cast<std::size_t>(depth)];
}

// Counts one more running list for as long as it lives, and puts the outer list's entry back at
// the end, even when an exception leaves Invoke. Without that, callingEntry would go on pointing
// into the inner list's buffer.
class RunningList {
 public:
  RunningList() : outerEntry_(callingEntry) { ++runningLists; }
  ~RunningList() {
    --runningLists;
    callingEntry = outerEntry_;
  }
  RunningList(const RunningList&) = delete;
  RunningList& operator=(const RunningList&) = delete;

 private:
  const EventEntry* outerEntry_;
};

}  // namespace

void EventList::Add(EventEntry entry) {
  // Entries added straight from code do not pass through EntryFrom, so private operations are
  // refused here too.
  if (entry.op && entry.op->isPrivate) {
    throw std::invalid_argument("operation " + entry.op->name +
                                " is private to its component: no event list calls it");
  }
  entries_.push_back(std::move(entry));
}

void EventList::Invoke() const {
  // With 32 lists running, the next call logs the entry that made it, if its target still exists,
  // and returns. The lists already running go on with their next entries.
  if (runningLists >= kMaxDepth) {
    if (callingEntry && callingEntry->target) {
      callingEntry->target->world().log().Write(
          fmt::format("event lists stopped {} deep: {} keeps calling lists that are running",
                      kMaxDepth, Describe(*callingEntry)));
    }
    return;
  }
  RunningList running;
  // A copy: an entry may change the list it belongs to. Each depth keeps its buffer, so a list
  // run again copies into the room the last run left.
  std::vector<EventEntry>& entries = CopyBuffer(runningLists - 1);
  entries.assign(entries_.begin(), entries_.end());
  for (const EventEntry& e : entries) {
    // Looked up only when the entry's turn comes, since an earlier entry may have destroyed this
    // target or component.
    GameObject* target = e.target.get();
    if (!target) continue;
    Component* component = e.component.get();
    if (!e.op->callObject && !component) continue;
    callingEntry = &e;
    try {
      if (e.op->callObject) {
        e.op->callObject(*target, e.arg);
      } else {
        e.op->call(*component, e.arg);
      }
    } catch (const std::exception& ex) {
      target->world().log().Write(fmt::format("error in event list entry {} on {}: {}", e.op->name,
                                              Quote(target->Path()), ex.what()));
    }
  }
  // Lets go of the copied handles and arguments now, while the vector keeps its room.
  entries.clear();
}

namespace {

// Null counts as a reference, so an object argument may be left empty.
bool IsReference(const Value& v) {
  return v.IsNull() || v.Is<Ref<GameObject>>() || v.Is<Ref<Component>>();
}

void CheckListItems(const OperationInfo& op, const ValueArray& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!IsReference(items[i])) {
      throw FieldError(fmt::format("operation '{}': item {}: expected a scene object, got {}",
                                   op.name, i, items[i].KindName()));
    }
  }
}

// Throws FieldError unless the argument is of the kind the operation takes, then runs the
// operation's own check if it has one. Null fits None, Object, Component and Asset, but not
// Number, Bool, Text or Objects.
void CheckArgument(const OperationInfo& op, const Value& arg) {
  bool fits = false;
  switch (op.arg) {
    case ArgKind::None:
      fits = arg.IsNull();
      break;
    case ArgKind::Number:
      fits = arg.Is<double>();
      break;
    case ArgKind::Bool:
      fits = arg.Is<bool>();
      break;
    case ArgKind::Text:
      fits = arg.Is<std::string>();
      break;
    case ArgKind::Object:
    // Either kind of handle passes for both, because ResolveArgument turns a path into an object
    // handle even when the operation takes a component.
    case ArgKind::Component:
      fits = IsReference(arg);
      break;
    case ArgKind::Objects:
      fits = arg.Is<ValueArray>();
      if (fits) CheckListItems(op, arg.AsArray());
      break;
    case ArgKind::Asset:
      fits = arg.IsNull() || arg.Is<AssetValue>();
      break;
  }
  if (!fits) {
    throw FieldError(fmt::format("operation '{}' takes {}, got {}", op.name, ArgKindName(op.arg),
                                 arg.KindName()));
  }
  if (!op.check) return;
  try {
    op.check(arg);
  } catch (const FieldError& e) {
    throw FieldError(fmt::format("operation '{}': {}", op.name, e.what()));
  }
}

// Takes the component from a handle, or finds it by type name on the target. By name, the first
// component whose type is the named one or derives from it is taken, so a second one on the same
// object can only be reached by handle.
Ref<Component> ComponentOf(const Value& v, GameObject& target, const LoadContext&) {
  if (v.Is<Ref<Component>>()) return v.AsComponent();
  const std::string& typeName = v.AsString();
  const TypeInfo* type = Registry::Get().Find(typeName);
  if (!type) throw FieldError("unknown component type " + Quote(typeName));
  Component* c = target.GetComponent(*type);
  if (!c) throw FieldError("object " + Quote(target.Path()) + " has no " + type->name);
  return c->ref();
}

// Each path of a list argument names an object of the scene being loaded.
Value ResolveObjects(const ValueArray& items, const LoadContext& ctx) {
  ValueArray objects;
  for (std::size_t i = 0; i < items.size(); ++i) {
    try {
      // Only text is looked up as a path. Other items pass unchanged, and CheckListItems later
      // refuses those that are not references.
      objects.push_back(items[i].Is<std::string>() ? Value(ObjectFromValue(items[i], ctx))
                                                   : items[i]);
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("item {}: {}", i, e.what()));
    }
  }
  return Value(std::move(objects));
}

// A path argument names an object of the scene being loaded, an asset argument an entry of the
// asset list.
// What the component keeps to itself is reached only by its own timed calls.
void RefusePrivate(const OperationInfo& op, const std::string& typeName) {
  if (op.isPrivate) {
    throw FieldError(
        fmt::format("operation {} of {} is private: only the component's own timed calls reach it",
                    Quote(op.name), typeName));
  }
}

// Only text and lists need work; anything else goes back as it is for CheckArgument to judge. Text
// for a Number operation without a resolver also comes back unchanged and is refused there.
Value ResolveArgument(const OperationInfo& op, const Value& arg, const LoadContext& ctx) {
  if (op.arg == ArgKind::Objects && arg.Is<ValueArray>()) return ResolveObjects(arg.AsArray(), ctx);
  if (!arg.Is<std::string>()) return arg;
  if (op.arg == ArgKind::Object || op.arg == ArgKind::Component) {
    Ref<GameObject> object = ObjectFromValue(arg, ctx);
    return Value(object);
  }
  if (op.resolve) {
    try {
      return op.resolve(arg, ctx);
    } catch (const FieldError& e) {
      throw FieldError(fmt::format("operation '{}': {}", op.name, e.what()));
    }
  }
  return arg;
}

// A handle that no longer points anywhere; a scene file can only name live objects.
bool IsDeadHandle(const Value& v) {
  return (v.Is<Ref<GameObject>>() && !v.AsObject()) || (v.Is<Ref<Component>>() && !v.AsComponent());
}

// A copied entry whose target or component is gone stays in the list, dead, with its
// operation, so the list keeps its length and the names it shows.
EventEntry DeadEntryFrom(const Value& v, const std::string& opName) {
  EventEntry e;
  const Value* component = v.Find("component");
  // A type name means a component's operation, which is how To writes a dead entry. Otherwise the
  // name is looked up among the object's own operations. The target and component stay empty, so
  // Invoke skips the entry.
  if (component && component->Is<std::string>()) {
    const TypeInfo* type = Registry::Get().Find(component->AsString());
    e.op = type ? type->FindOperation(opName) : nullptr;
    if (e.op) RefusePrivate(*e.op, type->name);
  } else {
    e.op = Registry::Get().FindObjectOp(opName);
  }
  if (!e.op) throw FieldError(fmt::format("unknown operation '{}'", opName));
  // Taken as it stands, neither resolved nor checked, as the entry will not run.
  if (const Value* arg = v.Find("arg")) e.arg = *arg;
  return e;
}

EventEntry EntryFrom(const Value& v, const LoadContext& ctx) {
  EventEntry e;
  const Value* target = v.Find("target");
  const Value* op = v.Find("op");
  if (!target || !op) throw FieldError("an entry needs a \"target\" and an \"op\"");
  // A misspelt key is refused, not ignored: without its "component" key an entry would be read as
  // one of the object's own operations.
  for (const ValueMember& m : v.AsMap()) {
    if (m.key != "target" && m.key != "component" && m.key != "op" && m.key != "arg") {
      throw FieldError("unknown key " + Quote(m.key) + " in an entry");
    }
  }
  // A dead handle has to branch off here, since the test for an empty target below would throw for
  // it.
  if (IsDeadHandle(*target)) return DeadEntryFrom(v, op->AsString());
  e.target = ObjectFromValue(*target, ctx);
  if (!e.target) throw FieldError("an entry's target is empty");
  const std::string& opName = op->AsString();
  if (const Value* component = v.Find("component"); component && !component->IsNull()) {
    e.component = ComponentOf(*component, *e.target, ctx);
    e.op = e.component->type().FindOperation(opName);
    if (!e.op) {
      throw FieldError(
          fmt::format("unknown operation {} of {}", Quote(opName), e.component->type().name));
    }
    RefusePrivate(*e.op, e.component->type().name);
  } else {
    e.op = Registry::Get().FindObjectOp(opName);
    if (!e.op) throw FieldError(fmt::format("unknown operation {} of GameObject", Quote(opName)));
  }
  // Resolving comes before the check, which accepts handles for object arguments but not the path
  // text they may be written as.
  if (const Value* arg = v.Find("arg")) e.arg = ResolveArgument(*e.op, *arg, ctx);
  CheckArgument(*e.op, e.arg);
  return e;
}

}  // namespace

// The component is changed along with the target, or a copied entry would still call the component
// of the original object.
void EventList::PointAtCopies(const CopyMap& map) {
  for (EventEntry& e : entries_) {
    map.Fix(e.target);
    map.Fix(e.component);
    map.Fix(e.arg);
  }
}

Value FieldTraits<EventList>::To(const EventList& list) {
  ValueArray out;
  for (const EventEntry& e : list.entries()) {
    ValueMap m;
    // An operation of the object itself has no component to lose, so only its target decides
    // whether it is dead.
    const bool componentGone = !e.op->callObject && !e.component;
    if (!e.target || componentGone) {
      // Dead: no handle to carry, only the operation, named with the type that declares it.
      m.push_back({"target", Value(Ref<GameObject>())});
      if (!e.op->callObject) {
        m.push_back({"component", Value(Registry::Get().OwnerOf(*e.op)->name)});
      }
    } else {
      m.push_back({"target", Value(e.target)});
      if (e.component) m.push_back({"component", Value(e.component)});
    }
    m.push_back({"op", Value(e.op->name)});
    m.push_back({"arg", e.arg});
    out.emplace_back(std::move(m));
  }
  return Value(std::move(out));
}

EventList FieldTraits<EventList>::From(const Value& v, const LoadContext& ctx) {
  EventList list;
  const ValueArray& entries = v.AsArray();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    try {
      list.Add(EntryFrom(entries[i], ctx));
    } catch (const FieldError& e) {
      // Each level puts its place, counted from 0, before the message: a bad path in the first
      // item of the third entry's list reads "entry 2: item 0: ...".
      throw FieldError(fmt::format("entry {}: {}", i, e.what()));
    }
  }
  return list;
}

}  // namespace engine
