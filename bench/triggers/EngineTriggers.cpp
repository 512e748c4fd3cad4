/*
 * Rebuilds a benchmark layout inside an engine world and counts the trigger reports that one
 * physics step delivers. The constructor gives each box an object with a collider and a
 * ReportCounter, zones first and then movers, so the numbers match those the layout's pairs use.
 * Step copies the movers' current positions from the layout, runs the physics service, and reads
 * the one tally that the counters share. The layout is held by reference: it must outlive this
 * object and be stepped before it.
 */
#include "bench/triggers/EngineTriggers.h"

#include <mutex>
#include <string>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace bench {

void ReportCounter::Heard(std::uint64_t& count, std::vector<Pair>* list,
                          engine::BoxCollider& other) {
  ++count;
  if (!list) return;
  // The lookup result is used unchecked, so with lists on, the other object needs a ReportCounter
  // too; the constructor adds one to each object it makes.
  const std::uint32_t theirs = other.GetComponent<ReportCounter>()->number;
  // Both objects hear the report; the lower number lists it.
  if (number < theirs) list->push_back({number, theirs});
}

void RegisterTriggerTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::RegisterPhysicsTypes();
    engine::Registry::Get().Register<ReportCounter>("ReportCounter");
  });
}

EngineTriggers::EngineTriggers(const TriggerLayout& layout) : layout_(layout) {
  RegisterTriggerTypes();
  std::uint32_t number = 0;
  const auto add = [&](const Box& box, const char* name) {
    engine::GameObject* object = world_.CreateObject(name + std::to_string(number));
    object->transform().SetLocalPosition({box.x, box.y, 0});
    // Box holds half extents, the collider takes full sizes.
    object->AddComponent<engine::BoxCollider>()->SetSize({2 * box.hx, 2 * box.hy, 1});
    auto* counter = object->AddComponent<ReportCounter>();
    counter->number = number++;
    counter->counts = &heard_;
    counters_.push_back(counter);
    return object;
  };
  for (const Box& zone : layout.zones()) add(zone, "zone");
  for (const Box& mover : layout.movers()) {
    engine::GameObject* object = add(mover, "mover");
    object->AddComponent<engine::Rigidbody>();  // kinematic: game code moves it
    movers_.push_back(&object->transform());
  }
}

void EngineTriggers::ListPairs(std::vector<Pair>* enters, std::vector<Pair>* stays,
                               std::vector<Pair>* exits) {
  // Heard only appends, so the caller must empty the lists between steps.
  for (ReportCounter* counter : counters_) {
    counter->enters = enters;
    counter->stays = stays;
    counter->exits = exits;
  }
}

StepCounts EngineTriggers::Step() {
  const auto& boxes = layout_.movers();
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    movers_[i]->SetLocalPosition({boxes[i].x, boxes[i].y, movers_[i]->localPosition().z});
  }
  heard_ = {};
  world_.Service<engine::Physics>().AfterFixedStep();
  // Two objects heard each pair: 6 enter reports are 3 pairs.
  return {heard_.enters / 2, heard_.stays / 2, heard_.exits / 2};
}

}  // namespace bench
