#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "game/ui/MoveTo.h"

namespace game {

// Watches a folder of sprites and runs its list once, in the first frame in which no shown
// sprite of the folder is left on one side of it; then it switches itself off.
class CleanerSystem : public engine::Component {
 public:
  MoveTo::Direction scanDirection = MoveTo::Direction::Up;
  engine::Ref<engine::GameObject> targetFolder;
  engine::EventList Actions;

  static void Register();
  // Refuses a watcher without a folder to watch.
  void CheckSettings() const;

  void Update() override;

 private:
  std::int32_t Scan() const;
  bool OnScanSide(const glm::vec3& position) const;
};

}  // namespace game
