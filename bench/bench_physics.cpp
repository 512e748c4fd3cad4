#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kZones = 5000;
constexpr float kSpacing = 2.0f;
constexpr float kLevelEnd = kZones * kSpacing;

// A long level: 5000 static zones in a row along x and three bodies walking through it.
// Testing every pair would take 3 * 5000 box tests a step; the grid keeps it to a few each.
struct Level {
  engine::World world;
  std::vector<engine::GameObject*> zones;
  std::vector<engine::Rigidbody*> walkers;

  Level() {
    engine::RegisterPhysicsTypes();
    for (int i = 0; i < kZones; ++i) {
      engine::GameObject* zone = world.CreateObject("zone" + std::to_string(i));
      zone->transform().localPosition = {static_cast<float>(i) * kSpacing, 0, 0};
      zone->AddComponent<engine::BoxCollider>()->size = {1.5f, 3, 1};
      zones.push_back(zone);
    }
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* walker = world.CreateObject("walker" + std::to_string(i));
      walker->transform().localPosition = {static_cast<float>(i) * 100.0f, 0, 0};
      walker->AddComponent<engine::BoxCollider>();
      walkers.push_back(walker->AddComponent<engine::Rigidbody>());
    }
  }

  // Moved here rather than by velocity: outside a fixed step the clock's delta is 0.
  void WalkWalkers() {
    for (engine::Rigidbody* body : walkers) {
      engine::Transform& t = body->transform();
      t.localPosition.x += 0.1f;
      if (t.localPosition.x > kLevelEnd) t.localPosition.x = 0;
    }
  }
};

void BM_FixedStepWalkersThroughStaticZones(benchmark::State& state) {
  Level level;
  auto& physics = level.world.Service<engine::Physics>();
  physics.AfterFixedStep();  // the first step builds the grid
  for (auto _ : state) {
    physics.AfterFixedStep();
    level.WalkWalkers();
  }
}
BENCHMARK(BM_FixedStepWalkersThroughStaticZones);

// The same, while game code moves one static zone every step, so the grid is built each time.
void BM_FixedStepWithAMovingStaticZone(benchmark::State& state) {
  Level level;
  auto& physics = level.world.Service<engine::Physics>();
  auto* moved = level.zones.front()->GetComponent<engine::BoxCollider>();
  for (auto _ : state) {
    moved->center.y = moved->center.y == 0.0f ? 1.0f : 0.0f;
    physics.AfterFixedStep();
    level.WalkWalkers();
  }
}
BENCHMARK(BM_FixedStepWithAMovingStaticZone);

// Counts the reports its object hears, so the benchmark shows the steps do real work.
struct ReportCounter : engine::Component {
  static inline std::int64_t heard = 0;
  void OnTriggerEnter(engine::BoxCollider&) override { ++heard; }
  void OnTriggerStay(engine::BoxCollider&) override { ++heard; }
  void OnTriggerExit(engine::BoxCollider&) override { ++heard; }
};

// Zones of 0.6 to 1.4 units scattered over a square of side sqrt(2 x zones), and 1x1 movers
// going 0.05 units a step, bouncing at the sides.
struct Field {
  engine::World world;
  float side;
  std::vector<engine::Transform*> movers;
  std::vector<glm::vec3> steps;

  Field(int zoneCount, int moverCount) : side(std::sqrt(2.0f * static_cast<float>(zoneCount))) {
    engine::RegisterPhysicsTypes();
    static std::once_flag once;
    std::call_once(once, [] { engine::Registry::Get().Register<ReportCounter>("ReportCounter"); });
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> at(0.0f, side), size(0.6f, 1.4f), angle(0.0f, 6.2832f);
    for (int i = 0; i < zoneCount; ++i) {
      engine::GameObject* zone = world.CreateObject("zone");
      zone->transform().localPosition = {at(rng), at(rng), 0};
      zone->AddComponent<engine::BoxCollider>()->size = {size(rng), size(rng), 1};
    }
    for (int i = 0; i < moverCount; ++i) {
      engine::GameObject* mover = world.CreateObject("mover");
      mover->transform().localPosition = {at(rng), at(rng), 0};
      mover->AddComponent<engine::BoxCollider>();
      mover->AddComponent<engine::Rigidbody>();
      mover->AddComponent<ReportCounter>();
      movers.push_back(&mover->transform());
      const float a = angle(rng);
      steps.push_back({0.05f * std::cos(a), 0.05f * std::sin(a), 0});
    }
  }

  void Move() {
    for (std::size_t i = 0; i < movers.size(); ++i) {
      glm::vec3& p = movers[i]->localPosition;
      p += steps[i];
      for (int axis = 0; axis < 2; ++axis) {
        if (p[axis] < 0.0f || p[axis] > side) steps[i][axis] = -steps[i][axis];
      }
    }
  }
};

void BM_TriggerField(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto& physics = field.world.Service<engine::Physics>();
  for (int i = 0; i < 10; ++i) {  // past the first steps' enters and buffer growth
    field.Move();
    physics.AfterFixedStep();
  }
  ReportCounter::heard = 0;
  for (auto _ : state) {
    field.Move();
    physics.AfterFixedStep();
  }
  state.counters["reports"] = benchmark::Counter(static_cast<double>(ReportCounter::heard) /
                                                 static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerField)->Args({1000, 100})->Args({10000, 1000})->Args({5000, 3});

}  // namespace
