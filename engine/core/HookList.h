#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

class Component;
struct TypeInfo;

// The components that take part in one frame hook, grouped by type: the groups in the order
// their types first joined, those that run last after the rest, each in the order its
// components joined. A walk then calls one type's hook many times in a row.
class HookList {
 public:
  void Add(Component& component, const TypeInfo& type, bool last = false) {
    auto group = std::find_if(groups_.begin(), groups_.end(),
                              [&](const Group& g) { return g.type == &type; });
    if (group == groups_.end()) {
      const auto before = last ? groups_.end()
                               : std::find_if(groups_.begin(), groups_.end(),
                                              [](const Group& g) { return g.last; });
      group = groups_.insert(before, Group{&type, last, {}});
    }
    group->members.push_back(&component);
  }

  template <class Predicate>
  void EraseIf(Predicate&& dead) {
    for (Group& g : groups_) std::erase_if(g.members, dead);
  }

  void Clear() { groups_.clear(); }

  // By index: a visit may add components, to this group or another; those it adds wait for
  // their Start anyway. A component of a new type makes a group that may come before this one,
  // so the walk finds its group again by its type, as the world's walk of services does.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      const TypeInfo* type = groups_[g].type;
      for (std::size_t i = 0; i < groups_[g].members.size(); ++i) {
        visit(*groups_[g].members[i]);
        while (groups_[g].type != type) ++g;
      }
    }
  }

 private:
  struct Group {
    const TypeInfo* type;
    bool last;
    std::vector<Component*> members;
  };
  std::vector<Group> groups_;
};

}  // namespace engine
