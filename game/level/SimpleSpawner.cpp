/*
 * Instantiates a template beside the spawner and hands the copy's triggers the spawner's own
 * target. Spawn takes the first target of the trigger found by SpawnerTrigger and writes it over
 * the first target of each trigger on the copy. Both searches go through ActiveTriggers, so
 * inactive objects take no part.
 */
#include "game/level/SimpleSpawner.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/level/SimpleTrigger.h"

namespace game {

namespace {

// Depth first, the object before its children; an inactive object is skipped with everything
// below it. Switched-off triggers are found too.
void ActiveTriggers(engine::GameObject& object, std::vector<SimpleTrigger*>& out) {
  if (!object.activeInHierarchy()) return;
  for (SimpleTrigger* trigger : object.GetComponents<SimpleTrigger>()) out.push_back(trigger);
  for (const auto& child : object.children()) ActiveTriggers(*child, out);
}

std::vector<SimpleTrigger*> ActiveTriggers(engine::GameObject& object) {
  std::vector<SimpleTrigger*> out;
  ActiveTriggers(object, out);
  return out;
}

}  // namespace

void SimpleSpawner::Register() {
  engine::Registry::Get()
      .Register<SimpleSpawner>("SimpleSpawner")
      .Field("offset", &SimpleSpawner::offset)
      .TemplateField("template", &SimpleSpawner::template_)
      .Op("Spawn", &SimpleSpawner::Spawn);
}

void SimpleSpawner::Spawn() {
  if (!template_) throw std::runtime_error("the spawner has no template");
  engine::GameObject& original = *template_;
  // The offset is added to the position as it stands, with the spawner's rotation and scale left
  // out: from (2, 0, 0) an offset of (0, 1, 0) gives (2, 1, 0). The rotation comes from the
  // template.
  engine::GameObject* copy = world().Instantiate(original, transform().position() + offset,
                                                 original.transform().rotation());
  const engine::Ref<engine::GameObject> target = SpawnerTrigger().targets.front();
  for (SimpleTrigger* trigger : ActiveTriggers(*copy)) {
    if (trigger->targets.empty()) {
      throw std::runtime_error(fmt::format("the trigger of the copy {} has no target to replace",
                                           engine::Quote(trigger->gameObject().Path())));
    }
    // Only the first entry is replaced; further targets set in the template stay.
    trigger->targets.front() = target;
  }
}

SimpleTrigger& SimpleSpawner::SpawnerTrigger() const {
  const std::vector<SimpleTrigger*> triggers = ActiveTriggers(gameObject());
  if (triggers.empty()) throw std::runtime_error("the spawner has no trigger at or below it");
  // The search lists an object before its children, so a trigger on the spawner itself wins over
  // one below it.
  SimpleTrigger& first = *triggers.front();
  if (first.targets.empty()) {
    throw std::runtime_error(fmt::format("the spawner's trigger on {} has no target",
                                         engine::Quote(first.gameObject().Path())));
  }
  return first;
}

}  // namespace game
