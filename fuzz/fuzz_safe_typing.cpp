#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/GameRunner.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/Safe.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A safe with the player standing at it, and the sound system with its refusal sound.
constexpr const char* kScene = R"json({"objects": [
  {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {
    "mixer": "GameMixer", "clips": ["click", "click", "click"]}}]},
  {"name": "Player", "components": [
    {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Rigidbody"}]},
  {"name": "Safe", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "SpriteRenderer"},
    {"type": "Safe", "fields": {"blinkTime": 0.05, "buttons": ["click"]}}],
   "children": [{"name": "Canvas", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}
]})json";

bool IsDigits(const std::string& s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Whatever is typed, a byte 0xFF splitting it into frames, the safe holds at most three digits
// and nothing else.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::RegisterAllTypes();
  engine::World world;
  world.assets().Add("click", engine::AudioClip::Tone("click", 0.05f, 880.0f));
  Check(!world.LoadSceneText("Fuzz", kScene, "Fuzz.json"));
  const auto* safe = world.Find("Safe")->GetComponent<game::Safe>();
  engine::Input& input = world.Service<engine::Input>();
  std::string frame;
  const auto play = [&] {
    input.Push(engine::InputEvent::Text(frame));
    frame.clear();
    world.Frame(0.02f);
    Check(safe->str.size() <= 3 && IsDigits(safe->str));
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF) {
      play();
    } else {
      frame += static_cast<char>(data[i]);
    }
  }
  play();
  return 0;
}
