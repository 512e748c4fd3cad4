/*
 * Fills a world with a camera and a grid of sprites, then times how long the builder takes to turn
 * it into a draw list. One builder and one list serve every build, so the untimed first build can
 * grow the storage that the timed ones reuse. Afterwards the quads are counted against the sprites
 * and the allocations must be zero.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/Allocations.h"
#include "engine/EngineTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace {

// One frame's draw list of a level with many sprites at mixed depths and sorting orders, some
// turned and some below a parent; the lists are warm, so a build must not allocate.
void BM_BuildDrawList(benchmark::State& state) {
  engine::RegisterEngineTypes();
  engine::World world;
  engine::GameObject* eye = world.CreateObject("Camera");
  eye->transform().localPosition = {0.0f, 0.0f, -10.0f};
  eye->AddComponent<engine::Camera>()->orthographicSize = 10.8f;
  auto sprite = std::make_shared<engine::Sprite>(engine::Sprite{"tile", {200, 100}, 100.0f});
  engine::GameObject* group = world.CreateObject("Group");
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::GameObject* object = world.CreateObject("S", i % 2 ? group : nullptr);
    // Forty sprites to a row, with depths cycling through 0, 2, 4, 1, 3. Sprite 47 gets x = 7 - 20
    // = -13, y = 1 - 10 = -9 and z = 329 % 5 = 4.
    object->transform().localPosition = {static_cast<float>(i % 40) - 20.0f,
                                         static_cast<float>(i / 40) - 10.0f,
                                         static_cast<float>((i * 7) % 5)};
    object->transform().localRotation = engine::Transform::ZRotation(static_cast<float>(i % 8));
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = {"tile", sprite};
    renderer->sortingOrder = i % 3;
  }
  engine::DrawListBuilder builder;
  engine::DrawList list;
  builder.Build(world, {1920, 1080}, list);
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    builder.Build(world, {1920, 1080}, list);
    benchmark::DoNotOptimize(list.quads.data());
  }
  // Must come before the check of the counter below: reading a counter that was never set gives 0,
  // which would pass.
  allocs.Report(state);
  if (list.quads.size() != static_cast<std::size_t>(count)) {
    state.SkipWithError("not every sprite was drawn");
  } else if (state.counters["allocs"] > 0.0) {
    state.SkipWithError("a warm build allocated");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BuildDrawList)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
