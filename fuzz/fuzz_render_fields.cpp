/*
 * Puts the input into a small scene as the fields of one component and loads it, first for an
 * Animator and then for a SpriteRenderer, both in the same world. A scene that loads must leave
 * the component with values the rest of the engine can use; one that does not must give an error.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/GameRunner.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Loads a scene whose one object has a component of the type with the fuzzed fields.
const engine::GameObject* Load(engine::World& world, const char* type, const std::string& fields) {
  // The fields are pasted in as raw text, so malformed JSON in the input makes the whole scene
  // malformed.
  const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                            type + R"(", "fields": )" + fields + "}]}]}";
  const auto error = world.LoadSceneText(type, scene, "Fuzz.json");
  if (error) {
    Check(!error->empty());
    return nullptr;
  }
  const engine::GameObject* a = world.Find("A");
  Check(a != nullptr);
  return a;
}

}  // namespace

// The input is the "fields" object of an Animator, then of a SpriteRenderer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::RegisterAllTypes();
  engine::RegisterAnimRenderTypes();
  const std::string fields(reinterpret_cast<const char*>(data), size);
  engine::World world;
  if (const auto* a = Load(world, "Animator", fields)) {
    const auto& parameters = a->GetComponent<engine::Animator>()->parameters;
    for (const auto& p : parameters) {
      Check(!p.name.empty());
      // Comparing addresses also rules out duplicates: if two parameters were both named "x", the
      // lookup could return only one and the check would fail for the other.
      Check(a->GetComponent<engine::Animator>()->FindParameter(p.name) == &p);
    }
  }
  if (const auto* a = Load(world, "SpriteRenderer", fields)) {
    const auto mode = a->GetComponent<engine::SpriteRenderer>()->drawMode;
    // An enum read from a number could hold a value with no name, so the mode is checked against
    // the named ones.
    Check(mode == engine::SpriteDrawMode::Simple || mode == engine::SpriteDrawMode::Sliced);
  }
  return 0;
}
