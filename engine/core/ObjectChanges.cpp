/*
 * Lists changed objects once each, storing each one's index in the object itself to spot repeats
 * and find its entry.
 */
#include "engine/core/ObjectChanges.h"

#include "engine/core/GameObject.h"

namespace engine {

void ObjectChanges::Note(GameObject& object) {
  ++notes_;
  std::uint32_t& slot = SlotOf(object);
  if (slot != kNotListed) return;
  slot = static_cast<std::uint32_t>(listed_.size());
  listed_.push_back(&object);
}

void ObjectChanges::Forget(GameObject& object) {
  std::uint32_t& slot = SlotOf(object);
  if (slot == kNotListed) return;
  // Cleared rather than erased, so other objects' slots stay right.
  listed_[slot] = nullptr;
  slot = kNotListed;
}

std::uint32_t& ObjectChanges::SlotOf(GameObject& object) {
  return object.changeSlot_;
}

}  // namespace engine
