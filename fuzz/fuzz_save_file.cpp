// The save file through the game: any bytes are read at start-up as the record or kept aside.
// A record that was read goes on into the sandbox level, won with its demo script. The game
// quits, which saves, and whatever the record held, that file is read by the next start-up.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz/ContentWorld.h"
#include "game/core/GameManager.h"

namespace {

using fuzzing::Check;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kMaxFrames = 600;

// A damaged file leaves the defaults and a readable one is clamped: in range either way.
void CheckSettings(engine::World& world) {
  const game::GameManager* gm = game::GameManager::instance(world).get();
  Check(gm != nullptr);
  Check(gm->data.volSFX >= 0 && gm->data.volSFX <= 10);
  Check(gm->data.fontSize >= 50 && gm->data.fontSize <= 75);
}

// A record that was read plays the level; bytes that were not are kept aside, and the level
// would only play the defaults again.
void PlaySandbox(const std::filesystem::path& folder) {
  engine::World world;
  fuzzing::SetUp(world, folder);
  world.LoadScene("Sandbox");
  world.Frame(kDt);
  Check(world.activeSceneName() == "Sandbox");
  CheckSettings(world);
  if (world.log().Contains("cannot be read")) {
    Check(std::filesystem::exists(folder / "savedata.poop.damaged"));
  } else {
    auto script = engine::InputScript::Load(GUTRUN_CONTENT_DIR "/demos/Sandbox.input");
    Check(script.script.has_value());
    fuzzing::Play(world, std::move(script.script), kDt, kMaxFrames);
  }
  world.Quit();
}

void StartAgain(const std::filesystem::path& folder) {
  engine::World world;
  fuzzing::SetUp(world, folder);
  world.Frame(kDt);
  CheckSettings(world);
  Check(!world.log().Contains("cannot be read"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = fuzzing::FreshFolder("save");
  {
    std::ofstream out(folder / "savedata.poop", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  PlaySandbox(folder);
  StartAgain(folder);
  return 0;
}
