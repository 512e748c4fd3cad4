#include "game/core/ClockStop.h"

#include <algorithm>

#include "engine/core/World.h"

namespace game {

ClockStop& ClockStop::Of(engine::World& world) {
  return world.Service<ClockStop>();
}

void ClockStop::Stop(engine::Component& holder) {
  if (std::find(holders_.begin(), holders_.end(), &holder) == holders_.end()) {
    holders_.push_back(holder.ref());
  }
  world().clock().timeScale = 0.0f;
}

void ClockStop::Release(engine::Component& holder) {
  // Refs to destroyed holders are swept out here too, so they cannot keep the list from emptying.
  std::erase_if(holders_, [&](const auto& h) { return !h || h == &holder; });
  if (holders_.empty()) world().clock().timeScale = 1.0f;
}

// Read from the clock itself: a holder that went away without letting go leaves it standing.
bool ClockStop::stands() const {
  return !(world().clock().timeScale > 0.0f);
}

}  // namespace game
