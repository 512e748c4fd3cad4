// The pointer finds the element drawn under it, on screens of every shape: the hit test and the
// draw list lay the interface out alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenMapping.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;

namespace {

struct ScreenCase : testing_support::NamedCase {
  glm::ivec2 size;
};

class UiOnEveryScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>()->pixelSize = {1920, 1080};
    // A HUD gauge at each top corner, a centred panel with a button in its corner, a strip
    // across the bottom: each of its own colour, so its quad can be found.
    Element("TopLeft", canvas, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {400, 60});
    Element("TopRight", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {400, 60});
    GameObject* panel =
        Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    Element("Close", panel, {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {140, 140});
    Element("Strip", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-200, 100});
  }

  GameObject* Element(const std::string& name, GameObject* parent, glm::vec2 anchorMin,
                      glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 at, glm::vec2 size) {
    GameObject* object = world.CreateObject(name, parent);
    object->transform().SetLocalPosition({at, 0.0f});
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->size = size;
    auto* image = object->AddComponent<engine::Image>();
    image->sprite = {"square", square};
    image->color.r = static_cast<float>(names.size()) / 10.0f;
    names.push_back(name);
    return object;
  }

  std::shared_ptr<engine::Sprite> square =
      std::make_shared<engine::Sprite>(engine::Sprite{"square", {16, 16}, 100.0f});
  engine::World world;
  GameObject* canvas = nullptr;
  std::vector<std::string> names;
};

TEST_P(UiOnEveryScreenTest, ThePointerHitsWhatIsDrawnUnderIt) {
  const glm::ivec2 size = GetParam().size;
  world.Service<engine::Screen>().size = size;
  engine::DrawList list;
  engine::DrawListBuilder().Build(world, size, list);
  ASSERT_EQ(list.quads.size(), names.size());
  const engine::ScreenMapping mapping = engine::ScreenMapping::For(size);
  const engine::Ui& ui = world.Service<engine::Ui>();
  for (const engine::DrawList::Quad& q : list.quads) {
    const std::string& name = names[static_cast<std::size_t>(q.color.r * 10.0f + 0.5f)];
    SCOPED_TRACE(name);
    // Inside the picture.
    EXPECT_GE(q.dest.x, mapping.picture.x - 0.01f);
    EXPECT_GE(q.dest.y, mapping.picture.y - 0.01f);
    EXPECT_LE(q.dest.x + q.dest.z, mapping.picture.x + mapping.picture.z + 0.01f);
    EXPECT_LE(q.dest.y + q.dest.w, mapping.picture.y + mapping.picture.w + 0.01f);
    // A point just inside each corner of the quad hits it (Close lies over Panel).
    for (const glm::vec2 corner : {glm::vec2(0.05f, 0.05f), glm::vec2(0.95f, 0.95f)}) {
      const glm::vec2 pixel{q.dest.x + q.dest.z * corner.x, q.dest.y + q.dest.w * corner.y};
      const GameObject* hit = ui.ElementAt(mapping.ToReference(pixel));
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->name(), name);
    }
  }
}

// The gauges keep to the top corners, the strip to the bottom edge, whatever the shape.
TEST_P(UiOnEveryScreenTest, AnchoredElementsKeepToTheirEdges) {
  const glm::ivec2 size = GetParam().size;
  engine::DrawList list;
  engine::DrawListBuilder().Build(world, size, list);
  const glm::vec4 p = engine::ScreenMapping::For(size).picture;
  const float unit = p.w / 1080.0f;  // target pixels per canvas unit
  const auto& topLeft = list.quads[0].dest;
  const auto& topRight = list.quads[1].dest;
  const auto& strip = list.quads[4].dest;
  EXPECT_NEAR(topLeft.x, p.x + 40 * unit, 0.01f);
  EXPECT_NEAR(topLeft.y, p.y + 40 * unit, 0.01f);
  EXPECT_NEAR(topRight.x + topRight.z, p.x + p.z - 40 * unit, 0.01f);
  EXPECT_NEAR(topRight.y, p.y + 40 * unit, 0.01f);
  EXPECT_NEAR(strip.x, p.x + 100 * unit, 0.01f);
  EXPECT_NEAR(strip.x + strip.z, p.x + p.z - 100 * unit, 0.01f);
  EXPECT_NEAR(strip.y + strip.w, p.y + p.w, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, UiOnEveryScreenTest,
                         ::testing::Values(ScreenCase{"Tablet4By3", {800, 600}},
                                           ScreenCase{"Wide16By9", {1280, 720}},
                                           ScreenCase{"Phone19Point5By9", {2340, 1080}},
                                           ScreenCase{"Wide21By9", {2520, 1080}},
                                           ScreenCase{"UprightPhone", {540, 1170}}),
                         testing_support::CaseName());

}  // namespace
