/*
 * Prepares worlds for tests: registers the game's types along with Recorder, points a world at the
 * content and opens the main menu. StartFromTheMenu builds on StartAtTheMenu, which sets up types,
 * folders and assets before it loads the menu scene. Separately, a file-level object redirects the
 * default data folders while the program's statics are built.
 */
#include "tests/support/TestComponents.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "app/GameRunner.h"
#include "engine/AssetManifest.h"
#include "engine/core/Registry.h"
#include "engine/io/DataFolders.h"

namespace testing_support {

void RegisterTestTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    app::RegisterAllTypes();
    engine::Registry::Get()
        .Register<Recorder>("Recorder")
        .Field("label", &Recorder::label)
        .Field("count", &Recorder::count)
        .Field("speed", &Recorder::speed)
        .Field("other", &Recorder::other)
        .Field("peer", &Recorder::peer)
        .Field("events", &Recorder::events)
        .Op("Ping", &Recorder::Ping)
        .Op("Add", &Recorder::Add)
        .Op("Say", &Recorder::Say)
        .Op("Fail", &Recorder::Fail)
        .Op("RunEvents", &Recorder::RunEvents)
        .RoutineOp("Tick", &Recorder::Tick)
        .NamedRoutine("Tick", [](Recorder& r) { return r.Tick(); });
  });
}

void UseContent(engine::World& world) {
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  if (auto error =
          engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets())) {
    // A broken manifest throws, while a menu that does not load is handed back as an error by
    // StartAtTheMenu.
    throw std::runtime_error(*error);
  }
}

std::optional<std::string> StartAtTheMenu(engine::World& world,
                                          const std::filesystem::path& folder) {
  RegisterTestTypes();
  world.folders() = engine::DataFolders(folder, folder);
  UseContent(world);
  return world.LoadSceneNow("MainMenu");
}

std::optional<std::string> StartFromTheMenu(engine::World& world,
                                            const std::filesystem::path& folder,
                                            const std::string& scene) {
  if (auto error = StartAtTheMenu(world, folder)) return error;
  // Reached only once the menu has loaded. The request is still pending on return, so an empty
  // result says nothing about whether `scene` itself loads.
  world.LoadScene(scene);
  return std::nullopt;
}

void Step(engine::World& world, int frames, float dt) {
  for (int i = 0; i < frames; ++i) world.Frame(dt);
}

}  // namespace testing_support

namespace {

// No test may touch a real save: default data folders point into a scratch folder.
struct ScratchDataFolders {
  // The process id keeps test programs running side by side apart: process 4242 gets
  // gutrun-tests-home-4242 with data and config under it. The final 1 passed to setenv replaces
  // values already set in the user's environment.
  ScratchDataFolders() {
    const auto root = std::filesystem::temp_directory_path() /
                      ("gutrun-tests-home-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  }
} scratchDataFolders;

}  // namespace
