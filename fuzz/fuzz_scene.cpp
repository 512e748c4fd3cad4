// Scene files played: the input is a scene, then optionally a line "#input" and an input
// script. The scene is loaded after the real main menu, as the game loads a level; one that
// loads is played with the script for a few seconds and then quit, which saves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/ContentWorld.h"

namespace {

constexpr std::string_view kSeparator = "\n#input\n";
constexpr float kDt = 1.0f / 30.0f;
constexpr int kMaxFrames = 360;

std::optional<engine::InputScript> ScriptOf(std::string_view text) {
  auto parsed = engine::InputScript::Parse(text, "Fuzz.input");
  fuzzing::Check(parsed.script.has_value() == parsed.error.empty());
  return std::move(parsed.script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(kSeparator);
  const std::string_view scene = input.substr(0, split);
  const std::string_view script = split == std::string_view::npos
                                      ? std::string_view()
                                      : input.substr(split + kSeparator.size());

  engine::World world;
  fuzzing::SetUp(world, fuzzing::FreshFolder("scene"));
  world.Frame(kDt);
  if (const auto error = world.LoadSceneText("Fuzz", scene, "Fuzz.json")) {
    fuzzing::Check(error->find("Fuzz.json") != std::string::npos);
    return 0;
  }
  fuzzing::Play(world, ScriptOf(script), kDt, kMaxFrames);
  world.Quit();
  return 0;
}
