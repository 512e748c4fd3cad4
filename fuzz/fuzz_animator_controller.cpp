// An animator controller file: any bytes either give a controller or an error naming the file,
// never a crash; a controller that reads plays on a character rig, with whatever parameters,
// or is refused there by name.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/GameRunner.h"
#include "engine/AssetManifest.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"

namespace {

constexpr const char* kRig = R"({"objects": [{"name": "Rig", "components": [
    {"type": "Animator", "fields": {"controller": "Fuzz"}}],
  "children": [
    {"name": "Тело", "children": [{"name": "Правая рука"}, {"name": "Левая рука"}]},
    {"name": "Голова_беспокоится_1", "components": [{"type": "SpriteRenderer"}],
     "children": [{"name": "Голова_говорит", "active": false}]},
    {"name": "Ноги_стоит"}, {"name": "Ноги_шаг_1", "active": false}]}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The content's sprites and sounds, read once: decoding the sounds for every input would be
  // most of the run.
  static const engine::Assets content = [] {
    app::RegisterAllTypes();
    engine::Assets assets;
    engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", assets);
    return assets;
  }();
  engine::World world;
  world.assets() = content;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    world.assets().Add<engine::AnimatorController>(
        "Fuzz", engine::ParseAnimatorController(text, "Fuzz", "fuzz.json", world.assets()));
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (world.LoadSceneText("Rig", kRig, "Rig.json")) return 0;
  auto* animator = world.Find("Rig")->GetComponent<engine::Animator>();
  for (std::size_t i = 0; i < 60; ++i) {
    const float v = size ? static_cast<float>(data[i % size]) / 64.0f - 2.0f : 0.0f;
    animator->SetFloat("speed", v);
    animator->SetFloat("isTalking", -v);
    animator->SetBool("sit", v > 0.0f);
    if (i % 7 == 0) animator->SetTrigger("turnLeft");
    world.Frame(0.05f);
  }
  return 0;
}
