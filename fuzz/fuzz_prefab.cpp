// Prefab files instanced by a level: the input is the bytes of a prefab, which the sandbox level
// instances twice (once moved and overridden) beside the real prefabs, which the fuzzed one may
// instance too. The level is loaded after the real menu, as the game loads one; one that loads
// is played for a few seconds and then quit, which saves.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/ContentWorld.h"

namespace {

using fuzzing::Check;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kMaxFrames = 90;
// Walks into the level, acts on whatever comes near and opens and closes the pause menu.
constexpr std::string_view kScript =
    "0.1 hold right\n0.6 press space\n1.2 press space\n1.8 press escape\n2.1 press escape\n"
    "2.4 release right\n";

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Check(static_cast<bool>(in));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A content folder of this process: no scenes of its own, the real prefabs and the fuzzed one.
struct FuzzContent {
  FuzzContent() : folder(fuzzing::FreshFolder("prefab")) {
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::copy(GUTRUN_CONTENT_DIR "/prefabs", folder / "prefabs");
    nlohmann::json level =
        nlohmann::json::parse(ReadFile(GUTRUN_CONTENT_DIR "/scenes/Sandbox.json"));
    level["objects"].push_back({{"name", "Piece"}, {"prefab", "Fuzz"}});
    level["objects"].push_back(nlohmann::json::parse(R"({"name": "Moved", "prefab": "Fuzz",
        "position": [4, 0, 0], "active": true, "overrides": [{"path": "", "tag": "fuzzed"}]})"));
    scene = level.dump();
  }

  std::filesystem::path folder;
  std::string scene;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzContent content;
  {
    std::ofstream out(content.folder / "prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::World world;
  fuzzing::SetUp(world, fuzzing::FreshFolder("prefab-data"));
  world.SetSceneFolder(content.folder / "scenes");
  world.Frame(kDt);
  if (const auto error = world.LoadSceneText("Level", content.scene, "Level.json")) {
    Check(error->find("Level.json") != std::string::npos);
    return 0;
  }
  auto script = engine::InputScript::Parse(kScript, "Fuzz.input");
  Check(script.script.has_value());
  fuzzing::Play(world, std::move(script.script), kDt, kMaxFrames);
  world.Quit();
  return 0;
}
