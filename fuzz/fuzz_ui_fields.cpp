#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/GameRunner.h"
#include "engine/core/Quote.h"
#include "engine/core/World.h"
#include "engine/render/ClipPlayer.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Loads a scene whose object "A" (with a child "B" holding an Image) has a component of the type
// with the fuzzed fields.
engine::GameObject* Load(engine::World& world, const char* type, const std::string& fields) {
  const std::string scene =
      std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + type +
      R"(", "fields": )" + fields +
      R"(}], "children": [{"name": "B", "components": [{"type": "Image"}]}]}]})";
  const auto error = world.LoadSceneText(type, scene, "Fuzz.json");
  if (error) {
    Check(!error->empty());
    return nullptr;
  }
  engine::GameObject* a = world.Find("A");
  Check(a != nullptr);
  return a;
}

template <class T>
void Ensure(engine::GameObject& object) {
  if (!object.GetComponent<T>()) object.AddComponent<T>();
}

// Whatever the fields, the object drawn as an interface element on its canvas gives a list whose
// items all point into it.
void Draw(const engine::World& world, engine::GameObject& a) {
  Ensure<engine::Canvas>(a);
  Ensure<engine::RectTransform>(a);
  Ensure<engine::Image>(a);
  engine::DrawListBuilder builder;
  engine::DrawList list;
  builder.Build(world, {960, 540}, list);
  for (const auto& item : list.items) {
    switch (item.kind) {
      case engine::DrawList::Item::Kind::Quad:
        Check(item.index < list.quads.size());
        break;
      case engine::DrawList::Item::Kind::Triangles:
        Check(item.index < list.triangles.size());
        break;
      case engine::DrawList::Item::Kind::Text:
        Check(item.index < list.texts.size() && list.texts[item.index].text < list.textCount);
        break;
    }
  }
  for (std::uint32_t index : list.indices) Check(index < list.vertices.size());
}

// Every clip that loads either plays to its end or refuses to start, naming itself as the game
// quotes names from outside (cut when long, control bytes escaped).
void PlayEveryClip(engine::World& world, engine::ClipPlayer& player) {
  for (const engine::Clip& clip : player.clips) {
    Check(!clip.name.empty() && std::isfinite(clip.length) && clip.length >= 0.0f);
    try {
      player.Play(clip.name);
    } catch (const std::exception& e) {
      Check(std::string(e.what()).find(engine::Quote(clip.name)) != std::string::npos);
      continue;
    }
    for (int i = 0; i < 3; ++i) world.Frame(0.25f);
  }
}

}  // namespace

// The input is the "fields" object of a Canvas, an Image, a Text, then of a ClipPlayer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::RegisterAllTypes();
  engine::RegisterUiTypes();
  const std::string fields(reinterpret_cast<const char*>(data), size);
  engine::World world;
  if (auto* a = Load(world, "Canvas", fields)) {
    const auto mode = a->GetComponent<engine::Canvas>()->renderMode;
    Check(mode == engine::Canvas::RenderMode::ScreenSpace ||
          mode == engine::Canvas::RenderMode::WorldSpace);
    Draw(world, *a);
  }
  if (auto* a = Load(world, "Image", fields)) {
    const auto method = a->GetComponent<engine::Image>()->fillMethod;
    Check(method == engine::Image::FillMethod::Horizontal ||
          method == engine::Image::FillMethod::Vertical ||
          method == engine::Image::FillMethod::Radial360);
    Draw(world, *a);
  }
  if (auto* a = Load(world, "Text", fields)) {
    const auto alignment = a->GetComponent<engine::Text>()->alignment;
    Check(alignment == engine::Text::Alignment::Left ||
          alignment == engine::Text::Alignment::Center ||
          alignment == engine::Text::Alignment::Right);
    Draw(world, *a);
  }
  if (auto* a = Load(world, "ClipPlayer", fields)) {
    PlayEveryClip(world, *a->GetComponent<engine::ClipPlayer>());
  }
  return 0;
}
