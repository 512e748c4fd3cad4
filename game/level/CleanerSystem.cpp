/*
 * Polls instead of listening for events: each update counts the folder's direct children whose own
 * sprite is shown on the scan side, and a count of zero invokes Actions and disables the
 * component, which ends the polling.
 */
#include "game/level/CleanerSystem.h"

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

// A child that draws solely through sprites on its own children is not counted.
bool Shown(const engine::GameObject& child) {
  const auto* sprite = child.GetComponent<engine::SpriteRenderer>();
  return sprite && sprite->enabled() && child.activeInHierarchy();
}

}  // namespace

void CleanerSystem::Register() {
  engine::Registry::Get()
      .Register<CleanerSystem>("CleanerSystem")
      .Field("scanDirection", &CleanerSystem::scanDirection)
      .Field("targetFolder", &CleanerSystem::targetFolder)
      .Field("Actions", &CleanerSystem::Actions)
      .Check(&CleanerSystem::CheckSettings);
}

void CleanerSystem::CheckSettings() const {
  if (!targetFolder) throw engine::FieldError("\"targetFolder\" is not set");
}

void CleanerSystem::Update() {
  // An empty folder also counts zero, so its list runs on the first update.
  if (Scan() != 0) return;
  Actions.Invoke();
  SetEnabled(false);
}

std::int32_t CleanerSystem::Scan() const {
  // The folder can be destroyed while the level runs, so each scan tests it again.
  if (!targetFolder) throw std::runtime_error("the watched folder is gone");
  std::int32_t count = 0;
  for (const auto& child : targetFolder->children()) {
    if (Shown(*child) && OnScanSide(child->transform().position())) ++count;
  }
  return count;
}

// Strictly on that side: a sprite level with the watcher does not count.
bool CleanerSystem::OnScanSide(const glm::vec3& position) const {
  const glm::vec3 self = transform().position();
  switch (scanDirection) {
    case MoveTo::Direction::Up:
      return position.y > self.y;
    case MoveTo::Direction::Left:
      return position.x < self.x;
    case MoveTo::Direction::Down:
      return position.y < self.y;
    case MoveTo::Direction::Right:
      return position.x > self.x;
  }
  // A value outside the four directions puts no sprite on the scan side, so the list would run at
  // once.
  return false;
}

}  // namespace game
