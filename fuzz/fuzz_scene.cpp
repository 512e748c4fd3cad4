// Scene files: any bytes either build a scene or give an error naming what was wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameRunner.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::RegisterAllTypes();
  engine::World world;
  world.folders() = engine::DataFolders("/nonexistent-gutrun-fuzz", "/nonexistent-gutrun-fuzz");
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (world.LoadSceneText("Fuzz", text, "Fuzz.json")) return 0;
  // A scene that loads must also survive a few frames of its own components.
  for (int i = 0; i < 3; ++i) world.Frame(0.02f);
  return 0;
}
