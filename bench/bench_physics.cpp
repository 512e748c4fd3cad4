#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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
      auto* body = walker->AddComponent<engine::Rigidbody>();
      body->isKinematic = false;
      body->velocity = {5.0f + static_cast<float>(i), 0, 0};
      walkers.push_back(body);
    }
  }

  void WrapWalkers() {
    for (engine::Rigidbody* body : walkers) {
      engine::Transform& t = body->transform();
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
    level.WrapWalkers();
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
    level.WrapWalkers();
  }
}
BENCHMARK(BM_FixedStepWithAMovingStaticZone);

}  // namespace
