#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace bench {

// Four small component kinds with an Update each, doing a little arithmetic and counting calls.
class Spinner : public engine::Component {
 public:
  float angle = 0;
  std::uint64_t updates = 0;
  void Update() override;
};

class Pulser : public engine::Component {
 public:
  float phase = 0;
  std::uint64_t updates = 0;
  void Update() override;
};

class Drifter : public engine::Component {
 public:
  float offset = 0;
  std::uint64_t updates = 0;
  void Update() override;
};

class Fader : public engine::Component {
 public:
  float alpha = 1;
  std::uint64_t updates = 0;
  void Update() override;
};

// Registers the four kinds; safe to call again.
void RegisterWorkers();

// Adds `count` objects to the world, a quarter of each kind, in an order shuffled by the seed.
void AddWorkers(engine::World& world, int count, unsigned seed = 1);

// Update calls made so far by every worker in the world.
std::uint64_t WorkerUpdates(const engine::World& world);

}  // namespace bench
