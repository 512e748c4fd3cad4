#pragma once

#include "engine/core/EventList.h"

namespace game {

// What the random reactions of the trigger zones and the sequence puzzle do with the one entry
// they draw: an entry that activates an object, or sets a collider's enabled flag, switches it
// on whatever its wired argument says. Entries of any other kind do nothing.
void SwitchOnEntry(const engine::EventEntry& entry);

}  // namespace game
