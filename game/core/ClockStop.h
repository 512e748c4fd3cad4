#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/WorldService.h"

namespace game {

// Who holds the game clock stopped. The pause panel, the time-extension offer and the periodic
// pause each stop it; it runs again only when the last of them lets go. A holder that has been
// destroyed holds nothing.
class ClockStop : public engine::WorldService {
 public:
  using WorldService::WorldService;

  static ClockStop& Of(engine::World& world);

  void Stop(engine::Component& holder);
  void Release(engine::Component& holder);
  // True while the game clock stands, whoever stopped it.
  bool stands() const;

 private:
  std::vector<engine::Ref<engine::Component>> holders_;
};

}  // namespace game
