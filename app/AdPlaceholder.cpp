#include "app/AdPlaceholder.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/DrawList.h"
#include "engine/render/ScreenMapping.h"
#include "engine/services/AdBridge.h"

namespace app {

namespace {

constexpr glm::vec4 kVeil{0.07f, 0.06f, 0.09f, 0.88f};
constexpr glm::vec4 kBarBack{1.0f, 1.0f, 1.0f, 0.2f};
constexpr glm::vec4 kBar{1.0f, 0.973f, 0.925f, 1.0f};

// A rectangle of one colour, x, y from the top left in target pixels.
void Fill(engine::DrawList& list, glm::vec4 box, glm::vec4 color) {
  using engine::DrawList;
  // Indices count from the start of the shared vertex array, so both sizes are read before
  // anything is pushed. With 8 vertices already there, the triangles are 8, 9, 10 and 8, 10, 11.
  const auto base = static_cast<std::uint32_t>(list.vertices.size());
  const auto first = static_cast<std::uint32_t>(list.indices.size());
  for (const glm::vec2 corner :
       {glm::vec2{box.x, box.y}, glm::vec2{box.x + box.z, box.y},
        glm::vec2{box.x + box.z, box.y + box.w}, glm::vec2{box.x, box.y + box.w}}) {
    list.vertices.push_back({corner, color, {0.0f, 0.0f}});
  }
  list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  list.items.push_back(
      {DrawList::Item::Kind::Triangles, static_cast<std::uint32_t>(list.triangles.size())});
  list.triangles.push_back({nullptr, first, 6});
}

void Write(engine::DrawList& list, const char* text, glm::vec4 box, float pixelSize) {
  using engine::DrawList;
  // Only the first textCount strings are in use; the vector grows when no spare slot is left to
  // overwrite.
  if (list.strings.size() <= list.textCount) list.strings.emplace_back();
  list.strings[list.textCount] = text;
  list.items.push_back({DrawList::Item::Kind::Text, static_cast<std::uint32_t>(list.texts.size())});
  list.texts.push_back({list.textCount, box, pixelSize, kBar, DrawList::Align::Center, false});
  ++list.textCount;
}

}  // namespace

void AddAdPlaceholder(const engine::AdBridge& ads, engine::DrawList& list) {
  if (ads.mode != engine::AdBridge::Mode::Desktop || !ads.rewardPending()) return;
  const glm::vec2 size{static_cast<float>(list.targetSize.x),
                       static_cast<float>(list.targetSize.y)};
  Fill(list, {0.0f, 0.0f, size.x, size.y}, kVeil);
  // Laid out on the pointer's screen, centred, so it looks the same on any window.
  const engine::ScreenMapping map = engine::ScreenMapping::For(list.targetSize);
  // On a pointer screen 1920 wide, the 400-unit column starts at 760.
  const float left = (map.pointerScreen().x - 400.0f) * 0.5f;
  const glm::vec2 title = map.ToTarget({left, 340.0f});
  Write(list, "Video", {title.x, title.y, 400.0f * map.scale, 80.0f * map.scale},
        64.0f * map.scale);
  // A length of zero or less gives a full bar instead of a division by zero. At 2 of 5 seconds the
  // share is 0.4, so 160 of 400 units are lit.
  const float done =
      ads.placeholderSeconds > 0.0f
          ? std::clamp(static_cast<float>(ads.watchedSeconds() / ads.placeholderSeconds), 0.0f,
                       1.0f)
          : 1.0f;
  const glm::vec2 bar = map.ToTarget({left, 240.0f});
  const glm::vec2 barSize = glm::vec2{400.0f, 12.0f} * map.scale;
  Fill(list, {bar.x, bar.y, barSize.x, barSize.y}, kBarBack);
  Fill(list, {bar.x, bar.y, barSize.x * done, barSize.y}, kBar);
}

}  // namespace app
