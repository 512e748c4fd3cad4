#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "bench/Allocations.h"
#include "bench/Workers.h"
#include "bench/triggers/EngineTriggers.h"
#include "engine/AssetManifest.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/SandboxPlay.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Frames, and the scene must stay as it was with nothing written to the log as an error.
void CheckFrames(benchmark::State& state, engine::World& world, std::uint64_t framesBefore,
                 const std::string& scene) {
  if (world.clock().frameCount() - framesBefore != static_cast<std::uint64_t>(state.iterations())) {
    state.SkipWithError("the world did not run one frame an iteration");
  } else if (world.activeSceneName() != scene) {
    state.SkipWithError("the level was left");
  } else if (world.log().Contains("error in")) {
    state.SkipWithError(world.log().recent().back().c_str());
  }
}

constexpr double kLeadSeconds = 30.0;
constexpr int kMeasuredFrames = 600;  // the level from 30 s to 40 s

// Frames of the real sandbox in play, after 30 s of walking and answering skillchecks.
void BM_LevelFrameSandbox(benchmark::State& state) {
  namespace play = testing_support::sandbox_play;
  app::RegisterAllTypes();
  // Declared before the world, so the world is destroyed first, while the directory object still
  // exists.
  testing_support::TempDir scratch;
  static const std::string input = play::PlayingInput();
  engine::World world;
  if (auto error = play::Open(world, scratch.path(), input)) {
    state.SkipWithError(error->c_str());
    return;
  }
  // 30 x 60 = 1800 frames, run outside the timing and with the same step as the measured ones.
  for (int frame = 0; frame < static_cast<int>(kLeadSeconds * 60); ++frame) world.Frame(kFrame);
  const std::uint64_t frames = world.clock().frameCount();
  const double time = world.clock().preciseTime();
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckFrames(state, world, frames, "Sandbox");
  const double played = world.clock().preciseTime() - time;
  if (auto why = play::NotInPlay(world)) {
    state.SkipWithError(why->c_str());
  } else if (std::abs(played - state.iterations() * double{kFrame}) > 1e-3) {
    state.SkipWithError("game time did not advance by the frames");
  }
}
// The count is fixed because the frames are a stretch of play: if the library chose it, runs of
// different length would measure different parts of the level.
BENCHMARK(BM_LevelFrameSandbox)
    ->Name("BM_LevelFrame/Sandbox")
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Frames of a level in play, played by its win demo from `fromSecond` on.
void LevelFrameOfDemo(benchmark::State& state, const std::string& scene, int fromSecond) {
  app::RegisterAllTypes();
  testing_support::TempDir scratch;
  engine::World world;
  world.folders() = engine::DataFolders(scratch.path(), scratch.path());
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  auto parsed =
      engine::InputScript::Load(std::string(GUTRUN_CONTENT_DIR "/demos/") + scene + ".input");
  if (auto error =
          engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets())) {
    state.SkipWithError(error->c_str());
    return;
  }
  if (!parsed.script) {
    state.SkipWithError(parsed.error.c_str());
    return;
  }
  if (auto error = world.LoadSceneNow("MainMenu")) {
    state.SkipWithError(error->c_str());
    return;
  }
  world.LoadScene(scene);
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  for (int frame = 0; frame < fromSecond * 60; ++frame) world.Frame(kFrame);
  const std::uint64_t frames = world.clock().frameCount();
  const double time = world.clock().preciseTime();
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckFrames(state, world, frames, scene);
  const double played = world.clock().preciseTime() - time;
  if (std::abs(played - state.iterations() * double{kFrame}) > 1e-3) {
    state.SkipWithError("game time did not advance by the frames");
  }
}

// Level 1's win demo from 31 s to 38.5 s, the walk from the cellar's old WC up into the
// stairwell and along the hall while Granny comes out of the bathroom.
void BM_LevelFrameLevel1(benchmark::State& state) {
  LevelFrameOfDemo(state, "Level1", 31);
}
BENCHMARK(BM_LevelFrameLevel1)
    ->Name("BM_LevelFrame/Level1")
    ->Iterations(450)
    ->Unit(benchmark::kMicrosecond);

// Level 2's win demo from 39 s to 43 s, the climb up the stairs from the staff toilets to the
// first floor and into the glass meeting room, the colleagues and the boss in the rooms around.
// It ends before the boss starts to speak: a conversation's first line, like the bonus cloud
// over a toilet an enemy reaches, still allocates.
void BM_LevelFrameLevel2(benchmark::State& state) {
  LevelFrameOfDemo(state, "Level2", 39);
}
BENCHMARK(BM_LevelFrameLevel2)
    ->Name("BM_LevelFrame/Level2")
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

// Frames of Level 3 in play: its win demo from 66 s to 71 s, along platform 1, through the
// train's door and down the carriage.
void BM_LevelFrameLevel3(benchmark::State& state) {
  LevelFrameOfDemo(state, "Level3", 66);
}
BENCHMARK(BM_LevelFrameLevel3)
    ->Name("BM_LevelFrame/Level3")
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// Walks to and fro along the level.
class Walker : public engine::Component {
 public:
  float speed = 3;
  // The right-hand turning point; the left one is fixed at 0. It is set after the component is
  // added.
  float end = 0;
  void Update() override {
    glm::vec3 p = transform().localPosition();
    p.x += speed * world().clock().deltaTime();
    transform().SetLocalPosition(p);
    // The sign of speed is tested too, so a walker still outside on the next frame keeps heading
    // back and doesn't flip again.
    if ((p.x > end && speed > 0) || (p.x < 0 && speed < 0)) speed = -speed;
  }
};

// Owns one routine that resumes every frame.
class Ticker : public engine::Component {
 public:
  std::uint64_t resumes = 0;
  void Start() override { StartRoutine(Tick()); }

 private:
  engine::Routine Tick() {
    for (;;) {
      // The count rises only after the wait, so starting the routine adds nothing and each resume
      // adds one.
      co_await engine::NextFrame{};
      ++resumes;
    }
  }
};

constexpr int kWarmFrames = 10;
constexpr int kStressZones = 2000, kStressWalkers = 50, kStressRoutines = 300,
              kStressWorkers = 1000;

// A generated level: zones along a strip, walkers crossing them, routines and updating
// components.
void BM_LevelFrameStress(benchmark::State& state) {
  static std::once_flag once;
  // The library may call this function several times while it settles the iteration count, but the
  // registry outlives each call, so the two types are registered just once.
  std::call_once(once, [] {
    engine::Registry::Get().Register<Walker>("Walker");
    engine::Registry::Get().Register<Ticker>("Ticker");
  });
  bench::RegisterTriggerTypes();
  engine::World world;
  std::mt19937 random(1);
  // Positions run to 4000, which leaves one zone for every 2 units of length on average.
  std::uniform_real_distribution<float> along(0, 2 * kStressZones), across(0, 8), size(0.6f, 1.4f);
  for (int i = 0; i < kStressZones; ++i) {
    engine::GameObject* zone = world.CreateObject("zone");
    zone->transform().SetLocalPosition({along(random), across(random), 0});
    zone->AddComponent<engine::BoxCollider>()->SetSize({size(random), size(random), 1});
  }
  bench::StepCounts heard;
  for (int i = 0; i < kStressWalkers; ++i) {
    engine::GameObject* walker = world.CreateObject("walker");
    walker->transform().SetLocalPosition({along(random), across(random), 0});
    walker->AddComponent<engine::BoxCollider>();
    walker->AddComponent<engine::Rigidbody>();
    walker->AddComponent<Walker>()->end = 2 * kStressZones;
    walker->AddComponent<bench::ReportCounter>()->counts = &heard;
  }
  std::vector<Ticker*> tickers;
  for (int i = 0; i < kStressRoutines; ++i) {
    tickers.push_back(world.CreateObject("ticker")->AddComponent<Ticker>());
  }
  bench::AddWorkers(world, kStressWorkers);
  // Long enough for fixed steps to have run: the first one builds the zone grid.
  for (int i = 0; i < kWarmFrames; ++i) world.Frame(kFrame);

  const std::uint64_t frames = world.clock().frameCount();
  const std::uint64_t updates = bench::WorkerUpdates(world);
  const auto resumes = [&] {
    std::uint64_t total = 0;
    for (const Ticker* t : tickers) total += t->resumes;
    return total;
  };
  const std::uint64_t resumed = resumes();
  // The worker and routine totals keep running and are compared by difference; the reports are
  // cleared instead.
  heard = {};
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckFrames(state, world, frames, "");
  const auto n = static_cast<std::uint64_t>(state.iterations());
  // The match must be exact: 100 iterations need 100,000 worker updates and 30,000 resumes.
  if (bench::WorkerUpdates(world) - updates != n * kStressWorkers) {
    state.SkipWithError("not every component updated once a frame");
  } else if (resumes() - resumed != n * kStressRoutines) {
    state.SkipWithError("not every routine resumed once a frame");
  } else if (n >= 100 && heard.enters == 0) {
    state.SkipWithError("the walkers entered no zone in 100 frames");
  }
  state.counters["reports"] = benchmark::Counter(
      static_cast<double>(heard.enters + heard.stays + heard.exits) / static_cast<double>(n));
}
BENCHMARK(BM_LevelFrameStress)->Name("BM_LevelFrame/Stress")->Unit(benchmark::kMicrosecond);

}  // namespace
