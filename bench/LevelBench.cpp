#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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
#include "game/core/Timer.h"
#include "game/player/PlayerController.h"
#include "game/player/Skillcheck.h"
#include "game/ui/PauseMenu.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A folder for the game's saves and logs, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "gutrun-bench-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("no scratch folder");
    path_ = name;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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

// The sandbox as the benchmark plays it: the main menu, then the level, with the input given.
std::optional<std::string> OpenSandbox(engine::World& world, const std::filesystem::path& data,
                                       std::string_view input) {
  world.folders() = engine::DataFolders(data, data);
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  if (auto error =
          engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets())) {
    return error;
  }
  if (auto error = world.LoadSceneNow("MainMenu")) return error;
  world.LoadScene("Sandbox");
  auto parsed = engine::InputScript::Parse(input, "sandbox play");
  if (!parsed.script) return parsed.error;
  world.Service<engine::Input>().Play(std::move(*parsed.script));
  return std::nullopt;
}

constexpr double kTurnEvery = 3.0;  // seconds of walking one way: from the wall to past the door
constexpr double kPlayedSeconds = 45.0;

// Walks to and fro near the start of the level, never as far as the toilet.
std::string WalkingInput() {
  std::string script;
  bool right = true;
  for (double t = 0.2; t < kPlayedSeconds; t += kTurnEvery, right = !right) {
    if (t > 0.2) script += fmt::format("{:.4f} release {}\n", t, right ? "left" : "right");
    script += fmt::format("{:.4f} hold {}\n", t, right ? "right" : "left");
  }
  return script;
}

// Plays the level once with the walking input and presses the action key whenever a
// skillcheck's hand is well inside its great zone, as a good player would: every answer adds
// time, so the level goes on. Gives the walking input with those presses. Replayed, the same
// presses reach the same frames, so the level plays the same way again.
std::string PlayingInput() {
  constexpr float kIntoTheZone = 9.0f;  // degrees: the great zone is 25 wide, a frame is 3
  const std::string walking = WalkingInput();
  ScratchFolder scratch;
  engine::World world;
  if (auto error = OpenSandbox(world, scratch.path(), walking)) throw std::runtime_error(*error);
  auto& input = world.Service<engine::Input>();
  std::string presses;
  engine::Ref<game::Skillcheck> answered;
  bool pressed = false;
  for (int frame = 0; frame < static_cast<int>(kPlayedSeconds * 60); ++frame) {
    world.Frame(kFrame);
    if (std::exchange(pressed, false)) input.Push(engine::InputEvent::KeyUp(engine::Key::Space));
    for (game::Skillcheck* dial : world.FindObjectsOfType<game::Skillcheck>()) {
      if (dial == answered.get() || dial->curAngle < dial->idealAngle + kIntoTheZone) continue;
      input.Push(engine::InputEvent::KeyDown(engine::Key::Space));
      pressed = true;
      presses += fmt::format("{:.4f} press space\n", world.clock().unscaledTime() + kFrame / 2);
      answered = dial->ref<game::Skillcheck>();
    }
  }
  return walking + presses;
}

// The level is still played: no end panel, the countdown runs, the player can move.
std::optional<std::string> NotInPlay(engine::World& world) {
  const auto* menu = world.FindObjectOfType<game::PauseMenu>();
  engine::GameObject* player = world.Find("Player");
  if (!menu || !player) return "no pause menu or no player";
  if (menu->state != game::PauseMenu::FlowState::Default) return "the level has ended";
  const auto* timer = player->GetComponent<game::Timer>();
  if (!timer || timer->freeze || timer->timeLeft <= 0) return "the countdown stands";
  const auto* controller = player->GetComponent<game::PlayerController>();
  if (!controller || controller->freeze) return "the player cannot move";
  if (world.clock().timeScale <= 0) return "the clock stands";
  return std::nullopt;
}

constexpr double kLeadSeconds = 30.0;
constexpr int kMeasuredFrames = 600;  // the level from 30 s to 40 s

// Frames of the real sandbox in play, after 30 s of walking and answering skillchecks.
void BM_LevelFrameSandbox(benchmark::State& state) {
  app::RegisterAllTypes();
  ScratchFolder scratch;
  static const std::string input = PlayingInput();
  engine::World world;
  if (auto error = OpenSandbox(world, scratch.path(), input)) {
    state.SkipWithError(error->c_str());
    return;
  }
  for (int frame = 0; frame < static_cast<int>(kLeadSeconds * 60); ++frame) world.Frame(kFrame);
  const std::uint64_t frames = world.clock().frameCount();
  const double time = world.clock().preciseTime();
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckFrames(state, world, frames, "Sandbox");
  const double played = world.clock().preciseTime() - time;
  if (auto why = NotInPlay(world)) {
    state.SkipWithError(why->c_str());
  } else if (std::abs(played - state.iterations() * double{kFrame}) > 1e-3) {
    state.SkipWithError("game time did not advance by the frames");
  }
}
BENCHMARK(BM_LevelFrameSandbox)
    ->Name("BM_LevelFrame/Sandbox")
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMicrosecond);

// Walks to and fro along the level.
class Walker : public engine::Component {
 public:
  float speed = 3;
  float end = 0;
  void Update() override {
    glm::vec3 p = transform().localPosition();
    p.x += speed * world().clock().deltaTime();
    transform().SetLocalPosition(p);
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
      co_await engine::NextFrame{};
      ++resumes;
    }
  }
};

constexpr int kStressZones = 2000, kStressWalkers = 50, kStressRoutines = 300,
              kStressWorkers = 1000;

// A generated level: zones along a strip, walkers crossing them, routines and updating
// components.
void BM_LevelFrameStress(benchmark::State& state) {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::Registry::Get().Register<Walker>("Walker");
    engine::Registry::Get().Register<Ticker>("Ticker");
  });
  bench::RegisterTriggerTypes();
  engine::World world;
  std::mt19937 random(1);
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
  world.Frame(kFrame);

  const std::uint64_t frames = world.clock().frameCount();
  const std::uint64_t updates = bench::WorkerUpdates(world);
  const auto resumes = [&] {
    std::uint64_t total = 0;
    for (const Ticker* t : tickers) total += t->resumes;
    return total;
  };
  const std::uint64_t resumed = resumes();
  heard = {};
  const bench::AllocationCounter allocs;
  for (auto _ : state) world.Frame(kFrame);
  allocs.Report(state);
  CheckFrames(state, world, frames, "");
  const auto n = static_cast<std::uint64_t>(state.iterations());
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
