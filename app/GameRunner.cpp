#include "app/GameRunner.h"

#include <filesystem>
#include <iostream>
#include <mutex>

#include "engine/EngineTypes.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/registry.h"

namespace app {

namespace {

constexpr const char* kFirstScene = "MainMenu";

std::filesystem::path ContentFolder() {
  if (const char* env = std::getenv("GUTRUN_CONTENT_DIR"); env && *env) return env;
  return GUTRUN_CONTENT_DIR;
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
  if (!options_.headless) {
    err << "gutrun: there is no window yet; playing the headless demo instead\n";
  }

  engine::World world;
  world.SetSceneFolder(ContentFolder() / "scenes");
  world.folders() = engine::DataFolders(options_.dataDir, options_.appDataDir);
  if (options_.seed) world.random().Seed(*options_.seed);
  if (!options_.logFile.empty() && !world.log().OpenFile(options_.logFile)) {
    err << "gutrun: cannot write the log file " << options_.logFile << '\n';
    return 1;
  }

  if (auto error = world.LoadSceneNow(kFirstScene)) {
    err << "gutrun: " << *error << '\n';
    return 1;
  }
  if (!options_.scene.empty()) world.LoadScene(options_.scene);

  const long frames = options_.frames.value_or(kDemoFrames);
  for (long i = 0; i < frames && !world.quitRequested(); ++i) {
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
  world.Quit();
  return 0;
}

}  // namespace app
