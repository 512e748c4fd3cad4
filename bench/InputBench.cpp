#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench/Allocations.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace {

// A power of two, so that the script's times and the clock's sums of frames agree exactly.
constexpr float kFrame = 1.0f / 64.0f;
constexpr long kMeasuredFrames = 2000;

// A press of space in every frame from the first, `count` of them.
engine::InputScript PressEveryFrame(long count) {
  std::string text;
  for (long i = 1; i <= count; ++i) text += fmt::format("{} press space\n", i * double{kFrame});
  return std::move(*engine::InputScript::Parse(text, "bench").script);
}

// Frames of a script that presses faster than a key can change, after `range(0)` frames of it
// already played: the cost of a frame must not grow with the presses behind it.
void BM_ScriptedPressEveryFrame(benchmark::State& state) {
  const long past = state.range(0);
  engine::World world;
  engine::Input& input = world.Service<engine::Input>();
  input.Play(PressEveryFrame(past + kMeasuredFrames));
  for (long i = 0; i < past; ++i) world.Frame(kFrame);
  std::int64_t downs = 0;
  const bench::AllocationCounter allocs;
  for (auto _ : state) {
    world.Frame(kFrame);
    downs += input.GetKeyDown(engine::Key::Space) ? 1 : 0;
  }
  allocs.Report(state);
  // The last press lands at most a frame late and is let go in the frame after that.
  for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  const bool quiet = !input.GetKey(engine::Key::Space) && !input.GetKeyUp(engine::Key::Space);
  if (std::abs(2 * downs - state.iterations()) > 1) {
    state.SkipWithError("the key did not go down in every other frame");
  } else if (!quiet || !input.scriptFinished()) {
    state.SkipWithError("presses were still landing after the script's end");
  }
  state.SetItemsProcessed(downs);
}
BENCHMARK(BM_ScriptedPressEveryFrame)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
