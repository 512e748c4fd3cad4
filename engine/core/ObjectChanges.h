#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Forward.h"

namespace engine {

// The objects whose pose, parent, components or pending destruction changed since the list was
// last drained. A service that keeps world-space copies of what is below these objects (the
// physics' boxes) drains it once per step and looks at nothing else. An object is listed once
// until drained, and leaves the list when it is freed.
class ObjectChanges {
 public:
  static constexpr std::uint32_t kNotListed = UINT32_MAX;

  void Note(GameObject& object);
  void Forget(GameObject& object);
  // Calls visit(GameObject&) for each listed object, in the order listed, and empties the list.
  template <class Visit>
  void Drain(Visit&& visit);
  // Grows with every note, listed before or not: tells whether anything changed during a call.
  std::uint64_t notes() const { return notes_; }

 private:
  static std::uint32_t& SlotOf(GameObject& object);

  std::vector<GameObject*> listed_;  // nullptr where a listed object was freed
  std::uint64_t notes_ = 0;
};

}  // namespace engine

namespace engine {

template <class Visit>
void ObjectChanges::Drain(Visit&& visit) {
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    GameObject* object = listed_[i];
    if (!object) continue;
    SlotOf(*object) = kNotListed;
    visit(*object);
  }
  listed_.clear();
}

}  // namespace engine
