#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "bench/triggers/TriggerLayout.h"

namespace bench {

// The layout in a Box2D world: a static sensor body per zone, a dynamic gravity-free sensor
// body per mover, placed where the layout has them before each world step.
class Box2dSensors {
 public:
  explicit Box2dSensors(const TriggerLayout& layout);
  ~Box2dSensors();

  StepCounts Step();

  // With a list given, each step also lists its enters and exits there.
  void ListPairs(std::vector<Pair>* enters, std::vector<Pair>* exits);
  // The pairs touching after the last step, sorted.
  std::vector<Pair> Touching() const;

 private:
  class Listener : public b2ContactListener {
   public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    StepCounts counts;
    std::vector<Pair>* enters = nullptr;
    std::vector<Pair>* exits = nullptr;
  };

  const TriggerLayout& layout_;
  std::unique_ptr<b2World> world_;
  Listener listener_;
  std::vector<b2Body*> movers_;
  std::uint64_t touching_ = 0;
};

}  // namespace bench
