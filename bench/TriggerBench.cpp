#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/Allocations.h"
#include "bench/triggers/Box2dSensors.h"
#include "bench/triggers/EngineTriggers.h"
#include "bench/triggers/TriggerLayout.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

// One step of a detector per iteration on the seeded layout. The reports it counts must be those
// the grid finds over as many steps of a fresh copy of the layout, or the run is an error.
template <class Detector>
void RunTriggerStep(benchmark::State& state) {
  const int zones = static_cast<int>(state.range(0));
  const int movers = static_cast<int>(state.range(1));
  bench::TriggerLayout layout(zones, movers);
  Detector detector(layout);
  layout.Step();
  detector.Step();  // the first step finds every pair and builds what the detector keeps
  bench::StepCounts total;
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    layout.Step();
    const bench::StepCounts c = detector.Step();
    total.enters += c.enters;
    total.stays += c.stays;
    total.exits += c.exits;
  }
  allocs.Report(state);

  bench::TriggerLayout replay(zones, movers);
  bench::GridBaseline grid(replay);
  replay.Step();
  grid.Step();
  bench::StepCounts expected;
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    replay.Step();
    const bench::StepCounts c = grid.Step();
    expected.enters += c.enters;
    expected.stays += c.stays;
    expected.exits += c.exits;
  }
  if (total.enters != expected.enters || total.stays != expected.stays ||
      total.exits != expected.exits || expected.stays == 0) {
    state.SkipWithError("the reports differ from the grid's");
  }
  const auto perStep = [&](std::uint64_t n) {
    return benchmark::Counter(static_cast<double>(n) / static_cast<double>(state.iterations()));
  };
  state.counters["enters"] = perStep(total.enters);
  state.counters["stays"] = perStep(total.stays);
  state.counters["exits"] = perStep(total.exits);
}

void BM_Triggers(benchmark::State& state) {
  RunTriggerStep<bench::EngineTriggers>(state);
}
void BM_Box2dSensors(benchmark::State& state) {
  RunTriggerStep<bench::Box2dSensors>(state);
}
void BM_GridBaseline(benchmark::State& state) {
  RunTriggerStep<bench::GridBaseline>(state);
}

void TriggerSizes(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{1000, 10000}, {100, 1000}})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Triggers)->Apply(TriggerSizes);
BENCHMARK(BM_Box2dSensors)->Apply(TriggerSizes);
BENCHMARK(BM_GridBaseline)->Apply(TriggerSizes);

constexpr int kRowZones = 5000;
constexpr float kSpacing = 2.0f;
constexpr float kLevelEnd = kRowZones * kSpacing;
constexpr float kFixedStep = 0.02f;

// A long level: 5000 static zones in a row along x and three kinematic bodies walking through it,
// moved by their transforms as game code would. Every zone hears the reports it is part of.
struct Row {
  engine::World world;
  std::vector<engine::GameObject*> zones;
  std::vector<engine::Transform*> walkers;
  bench::StepCounts heard;

  Row() {
    bench::RegisterTriggerTypes();
    for (int i = 0; i < kRowZones; ++i) {
      engine::GameObject* zone = world.CreateObject("zone" + std::to_string(i));
      zone->transform().SetLocalPosition({static_cast<float>(i) * kSpacing, 0, 0});
      zone->AddComponent<engine::BoxCollider>()->SetSize({1.5f, 3, 1});
      zone->AddComponent<bench::ReportCounter>()->counts = &heard;
      zones.push_back(zone);
    }
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* walker = world.CreateObject("walker" + std::to_string(i));
      walker->transform().SetLocalPosition({static_cast<float>(i) * 100.0f, 0, 0});
      walker->AddComponent<engine::BoxCollider>();
      walker->AddComponent<engine::Rigidbody>();
      walkers.push_back(&walker->transform());
    }
  }

  void Walk() {
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      glm::vec3 p = walkers[i]->localPosition();
      p.x += (5.0f + static_cast<float>(i)) * kFixedStep;
      if (p.x > kLevelEnd) p.x = 0;
      walkers[i]->SetLocalPosition(p);
    }
  }
};

// A walker enters one zone in every 2 units of its walk, give or take the zones it starts and
// ends in, and one more each time it wraps to the start.
void CheckWalked(benchmark::State& state, const Row& row) {
  const double steps = static_cast<double>(state.iterations());
  const double enters = static_cast<double>(row.heard.enters);
  const double walked = (5.0 + 6.0 + 7.0) * kFixedStep * steps;
  const double slack = 6.0 + walked / kLevelEnd;
  if (enters < walked / kSpacing - slack || enters > walked / kSpacing + slack) {
    state.SkipWithError("the walkers did not enter one zone in every 2 units");
  }
  state.counters["enters"] = benchmark::Counter(enters / steps);
}

void BM_FixedStepWalkersThroughStaticZones(benchmark::State& state) {
  Row row;
  auto& physics = row.world.Service<engine::Physics>();
  physics.AfterFixedStep();  // the first step builds the grid
  row.heard = {};
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    row.Walk();
    physics.AfterFixedStep();
  }
  allocs.Report(state);
  CheckWalked(state, row);
}
BENCHMARK(BM_FixedStepWalkersThroughStaticZones)->Unit(benchmark::kMicrosecond);

// The same, while game code moves one static zone every step, so the grid is built each time.
void BM_FixedStepWithAMovingStaticZone(benchmark::State& state) {
  Row row;
  auto& physics = row.world.Service<engine::Physics>();
  auto* moved = row.zones.back()->GetComponent<engine::BoxCollider>();
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    moved->SetCenter({0, moved->center().y == 0.0f ? 1.0f : 0.0f, 0});
    row.Walk();
    physics.AfterFixedStep();
  }
  allocs.Report(state);
  CheckWalked(state, row);
}
BENCHMARK(BM_FixedStepWithAMovingStaticZone)->Unit(benchmark::kMicrosecond);

}  // namespace
