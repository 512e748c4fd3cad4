/*
 * Switches on the object or box collider that one event entry points at, choosing the case by the
 * entry's operation and leaving its wired argument unread.
 */
#include "game/level/SwitchOnEntry.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void SwitchOnEntry(const engine::EventEntry& entry) {
  engine::GameObject* target = entry.target.get();
  if (target && entry.op->callObject && entry.op->name == "SetActive") {
    target->SetActive(true);
  } else if (auto* collider = dynamic_cast<engine::BoxCollider*>(entry.component.get());
             collider && entry.op->name == "enabled") {
    collider->SetEnabled(true);
  }
}

}  // namespace game
