// The save file at start-up: any bytes are either read as the record or kept aside unharmed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameRunner.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gutrun-fuzz-save-" + std::to_string(::getpid()));
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::RegisterAllTypes();
  std::filesystem::remove_all(Folder());
  std::filesystem::create_directories(Folder());
  {
    std::ofstream out(Folder() / "savedata.poop", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::World world;
  world.folders() = engine::DataFolders(Folder(), Folder());
  if (world.LoadSceneText("Menu", R"({"objects": [{"name": "GameManager", "components":
        [{"type": "GameManager", "fields": {"mixer": "GameMixer", "soundsCurve": [[0, 0], [1, 1]]}}]}]})",
                          "Menu.json")) {
    std::abort();  // the fixture itself must load
  }
  world.Frame(0.02f);
  const game::GameManager* gm = game::GameManager::instance(world).get();
  // A damaged file leaves the defaults and a readable one is clamped: in range either way.
  if (!gm || gm->data.volSFX < 0 || gm->data.volSFX > 10 || gm->data.fontSize < 50 ||
      gm->data.fontSize > 75) {
    std::abort();
  }
  world.Quit();
  return 0;
}
