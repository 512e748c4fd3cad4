#pragma once

#include <vector>

#include "engine/core/FieldTraits.h"

namespace engine {

// One action of an event list: an operation of a component (or of the object itself) with at
// most one argument.
struct EventEntry {
  Ref<GameObject> target;
  Ref<Component> component;  // empty for the object's own operations
  const OperationInfo* op = nullptr;
  Value arg;
};

// A designer-wired list of actions, run in order by one call.
class EventList {
 public:
  // Lists that run lists (a counter adding to itself) stop at this depth.
  static constexpr int kMaxDepth = 32;

  // Runs every entry in order. An entry whose target is gone is skipped; an entry that fails is
  // written to the log and the rest still run.
  void Invoke() const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const List<EventEntry>& entries() const { return entries_; }
  void Add(EventEntry entry);
  // Points the targets and arguments at the copies of a copied object tree.
  void PointAtCopies(const CopyMap& map);

 private:
  List<EventEntry> entries_;
};

template <>
struct CopyTraits<EventList> {
  static constexpr bool direct = true;
  static void Fix(EventList& list, const CopyMap& map) { list.PointAtCopies(map); }
};

template <>
struct FieldTraits<EventList> {
  static Value To(const EventList& list);
  static EventList From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
