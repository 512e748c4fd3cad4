/*
 * Provides components whose updates do a little arithmetic and count themselves, to load a world
 * with many small calls. AddWorkers registers the types before it creates any objects, and
 * WorkerUpdates adds up the counts, so a caller can read it before and after a run and compare.
 */
#include "bench/Workers.h"

#include <algorithm>
#include <mutex>
#include <random>

#include "engine/core/Registry.h"

namespace bench {

void Spinner::Update() {
  // Settles towards 500, where the 0.1% lost equals the 0.5 added, so long runs stay bounded.
  angle = angle * 0.999f + 0.5f;
  ++updates;
}

void Pulser::Update() {
  phase = phase > 1 ? 0 : phase + 0.01f;
  ++updates;
}

void Drifter::Update() {
  offset = offset * 0.98f + 0.02f;
  ++updates;
}

void Fader::Update() {
  // Reaches 0 after about 1000 updates and stays there, while the count goes on.
  alpha = std::max(0.0f, alpha - 0.001f);
  ++updates;
}

void RegisterWorkers() {
  static std::once_flag once;
  std::call_once(once, [] {
    auto& registry = engine::Registry::Get();
    registry.Register<Spinner>("Spinner");
    registry.Register<Pulser>("Pulser");
    registry.Register<Drifter>("Drifter");
    registry.Register<Fader>("Fader");
  });
}

void AddWorkers(engine::World& world, int count, unsigned seed) {
  RegisterWorkers();
  std::vector<int> kinds;
  // A count of 10 gives 3, 3, 2 and 2 of the kinds.
  for (int i = 0; i < count; ++i) kinds.push_back(i % 4);
  std::shuffle(kinds.begin(), kinds.end(), std::mt19937(seed));
  for (int kind : kinds) {
    engine::GameObject* object = world.CreateObject("worker");
    switch (kind) {
      case 0:
        object->AddComponent<Spinner>();
        break;
      case 1:
        object->AddComponent<Pulser>();
        break;
      case 2:
        object->AddComponent<Drifter>();
        break;
      default:
        object->AddComponent<Fader>();
        break;
    }
  }
}

std::uint64_t WorkerUpdates(const engine::World& world) {
  std::uint64_t total = 0;
  for (const Spinner* c : world.FindObjectsOfType<Spinner>()) total += c->updates;
  for (const Pulser* c : world.FindObjectsOfType<Pulser>()) total += c->updates;
  for (const Drifter* c : world.FindObjectsOfType<Drifter>()) total += c->updates;
  for (const Fader* c : world.FindObjectsOfType<Fader>()) total += c->updates;
  return total;
}

}  // namespace bench
