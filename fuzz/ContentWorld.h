// Worlds for the fuzz targets that play the game's real content. Everything they write goes to a
// folder of this process under the system's temporary folder, and no address is ever opened.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "app/GameRunner.h"
#include "engine/AssetManifest.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/services/Application.h"

namespace fuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Removes its folders when the process ends normally; after a crash they stay for a look.
struct FolderCleanup {
  std::set<std::filesystem::path> folders;
  ~FolderCleanup() {
    std::error_code ignored;
    for (const auto& folder : folders) std::filesystem::remove_all(folder, ignored);
  }
};

// An empty folder for this run, the same path for every run of the process.
inline std::filesystem::path FreshFolder(const std::string& what) {
  static FolderCleanup cleanup;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("gutrun-fuzz-" + what + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  cleanup.folders.insert(folder);
  return folder;
}

// A world set up as the game sets it up, with its data in folder and the main menu loaded.
inline void SetUp(engine::World& world, const std::filesystem::path& folder) {
  app::RegisterAllTypes();
  world.folders() = engine::DataFolders(folder, folder);
  world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
  // Addresses the content asks to open are kept in the world's list and go nowhere.
  world.Service<engine::Application>().opener = [](const std::string&) { return true; };
  Check(!engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets()));
  Check(!world.LoadSceneNow("MainMenu"));
}

// Plays frames of dt until the script has been played and a second more has passed, at most
// maxFrames; a quit in the script ends it sooner.
inline void Play(engine::World& world, std::optional<engine::InputScript> script, float dt,
                 int maxFrames) {
  double end = 1.0;
  if (script) {
    if (!script->entries().empty()) end += script->entries().back().time;
    world.Service<engine::Input>().Play(std::move(*script));
  }
  for (int i = 0; i < maxFrames && !world.quitRequested(); ++i) {
    if (world.clock().unscaledTime() > end) break;
    world.Frame(dt);
    world.TakeSceneError();
  }
}

}  // namespace fuzzing
