#pragma once

#include <vector>

#include "bench/triggers/TriggerLayout.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace bench {

// Counts the trigger reports its object hears; with a list given, lists the pairs as well.
class ReportCounter : public engine::Component {
 public:
  std::uint32_t number = 0;
  StepCounts* counts = nullptr;
  std::vector<Pair>* enters = nullptr;
  std::vector<Pair>* exits = nullptr;
  std::vector<Pair>* stays = nullptr;

  void OnTriggerEnter(engine::BoxCollider& other) override { Heard(counts->enters, enters, other); }
  void OnTriggerStay(engine::BoxCollider& other) override { Heard(counts->stays, stays, other); }
  void OnTriggerExit(engine::BoxCollider& other) override { Heard(counts->exits, exits, other); }

 private:
  void Heard(std::uint64_t& count, std::vector<Pair>* list, engine::BoxCollider& other);
};

// Registers the physics types and ReportCounter; safe to call again.
void RegisterTriggerTypes();

// The layout in our engine: a static BoxCollider per zone, a kinematic Rigidbody with a
// BoxCollider per mover, moved through its transform, and one fixed step of the physics service
// with its reports each step.
class EngineTriggers {
 public:
  explicit EngineTriggers(const TriggerLayout& layout);

  // Every report is heard by both objects of its pair; the counts are of pairs.
  StepCounts Step();

  // With lists given, each step lists its enters, stays and exits there, unsorted.
  void ListPairs(std::vector<Pair>* enters, std::vector<Pair>* stays, std::vector<Pair>* exits);

 private:
  const TriggerLayout& layout_;
  engine::World world_;
  std::vector<engine::Transform*> movers_;
  std::vector<ReportCounter*> counters_;
  StepCounts heard_;
};

}  // namespace bench
