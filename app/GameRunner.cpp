#include "app/GameRunner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <mutex>

#include "app/ContentCheck.h"
#include "app/FrameLoop.h"
#include "app/OffscreenScreenshot.h"
#include "engine/AssetManifest.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Quote.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/services/AdBridge.h"
#include "engine/services/Http.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"
#include "game/registry.h"
#include "game/ui/PauseMenu.h"

namespace app {

namespace {

// Where every run starts, and where a window stays when no scene is asked for.
constexpr const char* kFirstScene = "MainMenu";

std::filesystem::path ContentFolder() {
  // A variable that is set but empty counts as unset, and the folder built into the program is
  // used.
  if (const char* env = std::getenv("GUTRUN_CONTENT_DIR"); env && *env) return env;
  return GUTRUN_CONTENT_DIR;
}

// One line on standard error. What it quotes from outside (scene texts, file names, the
// system's messages) is escaped, so a stray byte or a terminal control never reaches the screen.
void Report(std::ostream& err, std::string_view message) {
  err << "gutrun: " << engine::Printable(message) << '\n';
}

// Looks only at the environment, so a true result does not promise that a window can open;
// OpenPlatform still handles the failure.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name); value && *value) return true;
  }
  return false;
}

// The medal the results panel shows for a score.
const char* MedalOf(std::int32_t score) {
  if (score >= 80000) return "gold";
  if (score >= 40000) return "silver";
  if (score >= 1) return "bronze";
  return "none";
}

// How the level stands by its HUD: won, lost, or still going.
const char* Outcome(engine::World& world) {
  const game::PauseMenu* menu = world.FindObjectOfType<game::PauseMenu>();
  if (!menu) return "no level";
  switch (menu->state) {
    case game::PauseMenu::FlowState::Complete:
      return "won";
    case game::PauseMenu::FlowState::GameOver:
      return "lost";
    default:
      return "in play";
  }
}

void ReportDemo(engine::World& world, std::ostream& out) {
  const game::GameManager* gm = game::GameManager::instance(world).get();
  if (!gm) return;
  const auto& goals = gm->data.curGoals;
  const auto reached = std::count(std::begin(goals), std::end(goals), true);
  out << "demo: " << Outcome(world) << ", level played in " << gm->data.curTime << " s ("
      << world.clock().time() << " s of game time in the run), " << gm->data.totalSkill
      << " skillchecks, " << reached << "/5 toilets, score " << gm->data.curScore << ", medal "
      << MedalOf(gm->data.curScore) << '\n';
}

bool LoadThroughManager(engine::World& world, const std::string& scene, std::ostream& err) {
  game::GameManager* gm = game::GameManager::instance(world).get();
  if (!gm) {
    Report(err, "the first scene has no game manager to load " + scene);
    return false;
  }
  gm->LoadScene(scene);
  return true;
}

}  // namespace

void RegisterAllTypes() {
  static std::once_flag once;
  // Run may be called more than once in a process, but the registration must happen a single time.
  // call_once also holds back other threads until it is done.
  std::call_once(once, [] {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
  });
}

GameRunner::GameRunner(Options options) : options_(std::move(options)) {}

GameRunner::~GameRunner() = default;

int GameRunner::Run(std::ostream& out, std::ostream& err) {
  RegisterAllTypes();
  if (options_.help) {
    out << Usage();
    return 0;
  }
  if (options_.listOperations) {
    for (const std::string& name : engine::Registry::Get().OperationNames()) out << name << '\n';
    return 0;
  }
  if (options_.check) return CheckContent(ContentFolder(), options_.checkScenes, out);
  engine::World world;
  world.SetSceneFolder(ContentFolder() / "scenes");
  world.folders() = engine::DataFolders(options_.dataDir, options_.appDataDir);
  world.Service<engine::Http>().caFile = options_.caFile;
  game::Translator::settings(world).baseAddress = options_.translateBase;
  game::Translator::settings(world).shippedCache =
      (ContentFolder() / "locale/Locale.poop").string();
  if (!options_.logFile.empty() && !world.log().OpenFile(options_.logFile)) {
    Report(err, "cannot write the log file " + options_.logFile);
    return 1;
  }
  if (!OpenPlatform(world, err)) return 1;
  const int result = Play(world, out, err);
  platform_->Close();
  return result;
}

bool GameRunner::OpenPlatform(engine::World& world, std::ostream& err) {
  const bool tryWindow = options_.windowed || (!options_.headless && HasDisplay());
  if (tryWindow && OpenWindow(world)) return true;
  if (options_.windowed) {
    Report(err, "cannot open a window: " + windowError_);
    return false;
  }
  if (!options_.headless) {
    const std::string why = tryWindow ? "cannot open a window (" + windowError_ + ")"
                                      : "no display to open a window on";
    Report(err, why + "; playing the headless demo instead");
  }
  platform_ = std::make_unique<engine::HeadlessPlatform>(world.log(), options_.dt);
  return platform_->Open(PlatformConfig());
}

engine::Platform::Config GameRunner::PlatformConfig() const {
  engine::Platform::Config config;
  config.size = options_.windowSize;
  return config;
}

bool GameRunner::OpenWindow(engine::World& world) {
  auto window = std::make_unique<engine::SdlPlatform>(world.log(), ContentFolder(),
                                                      world.folders().persistent());
  if (!window->Open(PlatformConfig())) {
    // The failed window is destroyed on return, so its error text is kept for OpenPlatform's
    // message.
    windowError_ = window->error();
    return false;
  }
  // Taken before the move empties the local pointer. Moving the unique_ptr leaves the window
  // itself in place, so touch_ stays valid for as long as platform_ owns it.
  touch_ = &window->touch();
  platform_ = std::move(window);
  windowed_ = true;
  return true;
}

int GameRunner::Play(engine::World& world, std::ostream& out, std::ostream& err) {
  const bool demo =
      !windowed_ && !options_.headless && options_.scene.empty() && options_.inputFile.empty();
  if (demo) {
    // The demo: Level 1, won by its own script.
    options_.scene = "Level1";
    options_.inputFile = (ContentFolder() / "demos" / "Level1.input").string();
  }

  std::optional<engine::InputScript> script;
  if (!options_.inputFile.empty()) {
    auto parsed = engine::InputScript::Load(options_.inputFile);
    if (!parsed.script) {
      Report(err, parsed.error);
      return 1;
    }
    script = std::move(parsed.script);
  }

  if (options_.seed) world.random().Seed(*options_.seed);
  // No publisher here: a rewarded video stands in for a short while of real time and then pays.
  world.Service<engine::AdBridge>().mode = engine::AdBridge::Mode::Desktop;

  if (auto error = engine::LoadAssetManifestFile(ContentFolder() / "assets.json", world.assets())) {
    Report(err, *error);
    return 1;
  }
  if (auto error = world.LoadSceneNow(kFirstScene)) {
    Report(err, *error);
    return 1;
  }
  engine::Input& input = world.Service<engine::Input>();
  const bool scriptPlayed = script.has_value();
  if (script) input.Play(std::move(*script));
  platform_->OpenAudio(world.Service<engine::Audio>());

  // A script without --frames plays to its end, however late that is: its last event, or its
  // own "quit". Every script has a last event, so no run of one goes on for ever. A window
  // stays open until it is closed.
  const bool playToEnd = script && !options_.frames;
  const long unlimited = windowed_ || playToEnd ? std::numeric_limits<long>::max() : kDemoFrames;
  const long frames = options_.frames.value_or(unlimited);
  if (options_.stats)
    stats_.emplace(static_cast<std::size_t>(std::clamp(frames, 0L, kStatsFrames)));

  FrameLoop::Setup setup;
  if (!windowed_) setup.fixedStep = options_.dt;
  setup.draws = windowed_;
  setup.touch = touch_;
  setup.stats = stats_ ? &*stats_ : nullptr;
  FrameLoop loop(world, *platform_, setup);

  long frame = 0;
  if (!options_.scene.empty() && frames > 0) {
    // The menu's game manager reads the save in the first frame; the scene asked for is loaded
    // through it, so the level's figures are cleared as at every other level start.
    loop.Step();
    ++frame;
    if (!LoadThroughManager(world, options_.scene, err)) {
      world.Quit();
      return 1;
    }
  }
  const long sceneFrame = frame;
  for (; frame < frames && !world.quitRequested(); ++frame) {
    if (playToEnd && input.scriptFinished()) break;
    loop.Step();
    if (auto error = world.TakeSceneError()) {
      Report(err, *error);
      // A scene asked for on the command line that cannot load ends the run.
      if (frame == sceneFrame && !options_.scene.empty()) {
        world.Quit();
        return 1;
      }
    }
  }
  // A scripted headless level says how it went, as the demo does.
  if (demo || (scriptPlayed && !windowed_ && !options_.scene.empty())) ReportDemo(world, out);
  const bool shot = options_.screenshotFile.empty() || WriteScreenshot(world, loop, err);
  world.Quit();
  if (stats_) stats_->Print(out);
  return shot ? 0 : 1;
}

// A window shows its last frame; a headless run draws it once, off screen, only for this.
bool GameRunner::WriteScreenshot(engine::World& world, FrameLoop& loop, std::ostream& err) {
  const std::filesystem::path file = options_.screenshotFile;
  const bool written = windowed_ ? platform_->SaveScreenshot(file)
                                 : WriteOffscreenScreenshot(loop.Picture(platform_->ScreenSize()),
                                                            ContentFolder(), world.log(), file);
  if (!written) Report(err, "cannot write the screenshot " + file.string());
  return written;
}

}  // namespace app
