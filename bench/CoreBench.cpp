/*
 * Times the engine's routine resumes and component updates beside simpler loops that do a like
 * number of steps. Each benchmark builds its objects outside the timed loop, starts the allocation
 * counter just before it and reports just after, so setup and cleanup are not counted. It then
 * compares the work done with iterations times objects, and fails the benchmark when they differ,
 * since a time for skipped work would mean nothing.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "bench/Allocations.h"
#include "bench/Workers.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Owns routines and does nothing else.
class RoutineHost : public engine::Component {};

// Waits before it counts, so starting the routine adds nothing. The counter is held by reference
// and must still exist whenever the routine is resumed.
engine::Routine EveryFrame(std::uint64_t& resumes) {
  for (;;) {
    co_await engine::NextFrame{};
    ++resumes;
  }
}

// Each iteration is one frame of a world whose only work is resuming routines waiting a frame.
void BM_RoutineResume(benchmark::State& state) {
  // The library may call this function several times while it looks for an iteration count, but
  // the type is to be registered once.
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<RoutineHost>("RoutineHost"); });
  engine::World world;
  auto* host = world.CreateObject("host")->AddComponent<RoutineHost>();
  std::uint64_t resumes = 0;
  for (int i = 0; i < state.range(0); ++i) host->StartRoutine(EveryFrame(resumes));
  // An untimed frame lets the new routines settle into their wait; the counter is then cleared so
  // that only timed frames are checked.
  world.Frame(kFrame);
  resumes = 0;
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  // With 10000 routines and 100 iterations exactly 1000000 resumes are expected; one more or one
  // fewer is an error.
  if (resumes != static_cast<std::uint64_t>(state.iterations() * state.range(0))) {
    state.SkipWithError("not every routine resumed once a frame");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(resumes));
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The bare language: coroutines that suspend forever, resumed in a loop.
struct Bare {
  struct promise_type {
    Bare get_return_object() {
      return Bare{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    // The body does not run on creation, so a first resume is needed to bring it to its wait.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  // A bare handle that owns nothing: letting a Bare go leaves the coroutine's frame alive until
  // destroy is called on the handle.
  std::coroutine_handle<promise_type> handle;
};

Bare BareEveryFrame(std::uint64_t& resumes) {
  for (;;) {
    co_await std::suspend_always{};
    ++resumes;
  }
}

void BM_CoroutineBaseline(benchmark::State& state) {
  std::uint64_t resumes = 0;
  std::vector<std::coroutine_handle<Bare::promise_type>> handles;
  for (int i = 0; i < state.range(0); ++i) {
    handles.push_back(BareEveryFrame(resumes).handle);
    handles.back().resume();  // to the first wait, as StartRoutine does
  }
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    for (auto h : handles) h.resume();
  }
  allocs.Report(state);
  // These coroutines loop forever and never free themselves, so each suspended frame is destroyed
  // by hand, after the allocations are reported.
  for (auto h : handles) h.destroy();
  if (resumes != static_cast<std::uint64_t>(state.iterations() * state.range(0))) {
    state.SkipWithError("not every coroutine resumed once an iteration");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(resumes));
}
BENCHMARK(BM_CoroutineBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Shared by the three update benchmarks. The caller passes only the updates made in the timed
// loop, and the same number becomes the item count behind the rate.
void CheckUpdates(benchmark::State& state, std::uint64_t updates) {
  if (updates != static_cast<std::uint64_t>(state.iterations() * state.range(0))) {
    state.SkipWithError("not every component updated once an iteration");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(updates));
}

// One frame of a world holding only the four worker kinds, created in shuffled order.
void BM_ComponentUpdate(benchmark::State& state) {
  engine::World world;
  bench::AddWorkers(world, static_cast<int>(state.range(0)));
  world.Frame(kFrame);  // the pending starts
  // Updates made in the warm-up frame are subtracted at the end, so the check sees the timed
  // frames alone.
  const std::uint64_t before = bench::WorkerUpdates(world);
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckUpdates(state, bench::WorkerUpdates(world) - before);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same four kinds as heap objects with a virtual Update, called in a loop.
struct Worker {
  // The workers are deleted through pointers to this base, which requires a virtual destructor.
  virtual ~Worker() = default;
  virtual void Update() = 0;
  std::uint64_t updates = 0;
};
struct SpinnerObject : Worker {
  float angle = 0;
  void Update() override {
    angle = angle * 0.999f + 0.5f;
    ++updates;
  }
};
struct PulserObject : Worker {
  float phase = 0;
  void Update() override {
    // Climbs by 0.01 an update and drops back to 0 on the update after it has passed 1.
    phase = phase > 1 ? 0 : phase + 0.01f;
    ++updates;
  }
};
struct DrifterObject : Worker {
  float offset = 0;
  void Update() override {
    offset = offset * 0.98f + 0.02f;
    ++updates;
  }
};
struct FaderObject : Worker {
  float alpha = 1;
  void Update() override {
    // Stays at 0 after about a thousand updates, but the same subtraction and comparison are still
    // done each time.
    alpha = std::max(0.0f, alpha - 0.001f);
    ++updates;
  }
};

void BM_VirtualBaseline(benchmark::State& state) {
  std::vector<int> kinds;
  for (int i = 0; i < state.range(0); ++i) kinds.push_back(i % 4);
  // Gives an even mix of the four kinds, 2500 each for 10000, in an order that the fixed seed
  // repeats on every run. Shuffling keeps the virtual calls from falling into a simple repeating
  // pattern.
  std::shuffle(kinds.begin(), kinds.end(), std::mt19937(1));
  std::vector<std::unique_ptr<Worker>> workers;
  for (int kind : kinds) {
    switch (kind) {
      case 0:
        workers.push_back(std::make_unique<SpinnerObject>());
        break;
      case 1:
        workers.push_back(std::make_unique<PulserObject>());
        break;
      case 2:
        workers.push_back(std::make_unique<DrifterObject>());
        break;
      default:
        workers.push_back(std::make_unique<FaderObject>());
        break;
    }
  }
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    for (auto& w : workers) w->Update();
    // Makes the compiler treat the written memory as read, so it cannot drop the updates or fold
    // iterations together.
    benchmark::ClobberMemory();
  }
  allocs.Report(state);
  std::uint64_t updates = 0;
  for (const auto& w : workers) updates += w->updates;
  CheckUpdates(state, updates);
}
BENCHMARK(BM_VirtualBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Plain structs in one array, one loop: what the arithmetic costs by itself.
struct FlatWorker {
  float value = 0;
  std::uint64_t updates = 0;
};

void BM_FlatBaseline(benchmark::State& state) {
  std::vector<FlatWorker> workers(static_cast<std::size_t>(state.range(0)));
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    for (FlatWorker& w : workers) {
      // Every element uses the spinner's formula, so there is no choice of kind and no call
      // through a pointer in this loop.
      w.value = w.value * 0.999f + 0.5f;
      ++w.updates;
    }
    benchmark::ClobberMemory();
  }
  allocs.Report(state);
  // Summed after the timed loop, so adding up the counters costs the measurement nothing.
  std::uint64_t updates = 0;
  for (const FlatWorker& w : workers) updates += w.updates;
  CheckUpdates(state, updates);
}
BENCHMARK(BM_FlatBaseline)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
