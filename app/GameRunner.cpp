#include "app/GameRunner.h"

#include <filesystem>
#include <iostream>
#include <mutex>

#include "engine/AssetManifest.h"
#include "engine/EngineTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/services/AdBridge.h"
#include "game/core/GameManager.h"
#include "game/registry.h"

namespace app {

namespace {

constexpr const char* kFirstScene = "MainMenu";

std::filesystem::path ContentFolder() {
  if (const char* env = std::getenv("GUTRUN_CONTENT_DIR"); env && *env) return env;
  return GUTRUN_CONTENT_DIR;
}

void ReportDemo(std::ostream& out) {
  const game::GameManager* gm = game::GameManager::instance.get();
  if (!gm) return;
  out << "demo: level played in " << gm->data.curTime << " s, " << gm->data.totalSkill
      << " skillchecks, score " << gm->data.curScore << '\n';
}

}  // namespace

void RegisterAllTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
  });
}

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
  const bool demo = !options_.headless && options_.scene.empty() && options_.inputFile.empty();
  if (!options_.headless) {
    err << "gutrun: there is no window yet; playing the headless demo instead\n";
  }
  if (demo) {
    // The demo: the sandbox level, won by its own script.
    options_.scene = "Sandbox";
    options_.inputFile = (ContentFolder() / "demos" / "Sandbox.input").string();
  }

  std::optional<engine::InputScript> script;
  if (!options_.inputFile.empty()) {
    auto parsed = engine::InputScript::Load(options_.inputFile);
    if (!parsed.script) {
      err << "gutrun: " << parsed.error << '\n';
      return 1;
    }
    script = std::move(parsed.script);
  }

  engine::World world;
  world.SetSceneFolder(ContentFolder() / "scenes");
  world.folders() = engine::DataFolders(options_.dataDir, options_.appDataDir);
  if (options_.seed) world.random().Seed(*options_.seed);
  // No publisher here: a rewarded video stands in for a short while of real time and then pays.
  world.Service<engine::AdBridge>().mode = engine::AdBridge::Mode::Desktop;
  if (!options_.logFile.empty() && !world.log().OpenFile(options_.logFile)) {
    err << "gutrun: cannot write the log file " << options_.logFile << '\n';
    return 1;
  }

  if (auto error = engine::LoadAssetManifestFile(ContentFolder() / "assets.json", world.assets())) {
    err << "gutrun: " << *error << '\n';
    return 1;
  }
  if (auto error = world.LoadSceneNow(kFirstScene)) {
    err << "gutrun: " << *error << '\n';
    return 1;
  }
  if (!options_.scene.empty()) world.LoadScene(options_.scene);
  if (script) world.Service<engine::Input>().Play(std::move(*script));

  // A script without --frames plays to its end; its own "quit" may end it sooner.
  const bool playToEnd = script && !options_.frames;
  const long frames = options_.frames.value_or(playToEnd ? kScriptFrameCap : kDemoFrames);
  engine::Input* input = script ? &world.Service<engine::Input>() : nullptr;
  for (long i = 0; i < frames && !world.quitRequested(); ++i) {
    if (playToEnd && input->scriptFinished()) break;
    world.Frame(options_.dt);
    if (auto error = world.TakeSceneError()) {
      err << "gutrun: " << *error << '\n';
      // A scene asked for on the command line that cannot load ends the run.
      if (i == 0 && !options_.scene.empty()) {
        world.Quit();
        return 1;
      }
    }
  }
  if (demo) ReportDemo(out);
  world.Quit();
  return 0;
}

}  // namespace app
