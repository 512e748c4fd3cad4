/*
 * Loads small scenes that hold one Canvas and checks the fields that come out, then places a
 * RectTransform in code and checks the rectangle it reports. The scene tests go through Load,
 * which wraps a JSON fields object in a scene with the single object "A" and hands back the
 * loader's error, nullopt on success. A later load on the same World brings a new "A", so the
 * component is looked up again after each load.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::Canvas;
using engine::RectTransform;

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
  }
  std::optional<std::string> Load(const std::string& fields) {
    // The argument has to be a whole JSON object with its own braces. With {"sortingOrder": 3} the
    // tail then closes, in turn, the component, its list, the object, the object list and the
    // scene.
    return world.LoadSceneText(
        "Test",
        R"({"objects": [{"name": "A", "components": [{"type": "Canvas", "fields": )" + fields +
            "}]}]}",
        "Test.json");
  }
  engine::World world;
};

TEST_F(CanvasTest, SceneSetsTheFieldsAndKeepsTheReferenceScreenByDefault) {
  ASSERT_EQ(Load(R"({"sortingOrder": 3})"), std::nullopt);
  const Canvas* canvas = world.Find("A")->GetComponent<Canvas>();
  EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpace);
  EXPECT_EQ(canvas->pixelSize, glm::vec2(960, 540));
  EXPECT_EQ(canvas->sortingOrder, 3);
  ASSERT_EQ(Load(R"({"renderMode": "world", "pixelSize": [200, 100]})"), std::nullopt);
  EXPECT_EQ(world.Find("A")->GetComponent<Canvas>()->pixelSize, glm::vec2(200, 100));
}

TEST_F(CanvasTest, RenderModeTakesItsNamesOrZeroAndOneOnly) {
  struct Case {
    const char* json;
    bool ok;
    Canvas::RenderMode mode;
  };
  // Names match in exact case, so "Screen" fails where "screen" loads, and a number has to be
  // exactly 0 or 1. The mode of a refused case is a filler that the loop skips.
  const std::vector<Case> cases = {
      {R"("screen")", true, Canvas::RenderMode::ScreenSpace},
      {R"("world")", true, Canvas::RenderMode::WorldSpace},
      {"0", true, Canvas::RenderMode::ScreenSpace},
      {"1", true, Canvas::RenderMode::WorldSpace},
      {R"("overlay")", false, {}},
      {R"("Screen")", false, {}},
      {"2", false, {}},
      {"0.5", false, {}},
      {"-1", false, {}},
      {"true", false, {}},
  };
  for (const Case& c : cases) {
    const auto error = Load(std::string(R"({"renderMode": )") + c.json + "}");
    if (!c.ok) {
      ASSERT_TRUE(error) << c.json;
      EXPECT_NE(error->find("renderMode"), std::string::npos) << *error;
      continue;
    }
    ASSERT_EQ(error, std::nullopt) << c.json;
    EXPECT_EQ(world.Find("A")->GetComponent<Canvas>()->renderMode, c.mode) << c.json;
  }
}

TEST_F(CanvasTest, RectSitsAtThePositionByItsPivotAndScale) {
  struct Case {
    glm::vec3 parentPosition;
    glm::vec3 position;  // local
    glm::vec3 scale;
    glm::vec2 pivot;
    glm::vec2 min;
    glm::vec2 max;
  };
  // The lower corner is the world position minus pivot * size * scale: in the first row 480 - 0.5
  // * 100 = 430 and 270 - 0.5 * 50 = 245. The fourth row adds the parent's position, 100 + 10 =
  // 110. In the mirrored row the width runs from 0 to -100, and the corners still come out
  // ordered, with -100 in min.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {480, 270, 0}, {1, 1, 1}, {0.5f, 0.5f}, {430, 245}, {530, 295}},
      {{0, 0, 0}, {480, 270, 0}, {1, 1, 1}, {0, 0}, {480, 270}, {580, 320}},
      {{0, 0, 0}, {480, 270, 0}, {1, 1, 1}, {1, 1}, {380, 220}, {480, 270}},
      {{100, 50, 0}, {10, 20, 0}, {1, 1, 1}, {0, 0}, {110, 70}, {210, 120}},
      {{0, 0, 0}, {0, 0, 0}, {2, 0.5f, 1}, {0.5f, 0.5f}, {-100, -12.5f}, {100, 12.5f}},
      {{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {0, 0}, {-100, 0}, {0, 50}},  // mirrored
  };
  engine::GameObject* parent = world.CreateObject("Parent");
  auto* rect = world.CreateObject("Element", parent)->AddComponent<RectTransform>();
  rect->size = {100, 50};
  for (const Case& c : cases) {
    parent->transform().SetLocalPosition(c.parentPosition);
    rect->transform().SetLocalPosition(c.position);
    rect->transform().SetLocalScale(c.scale);
    rect->pivot = c.pivot;
    const engine::UiRect r = rect->Rect();
    // Exact comparison works because the expected numbers, 12.5 included, are floats without
    // rounding.
    EXPECT_EQ(r.min, c.min) << c.position.x << " pivot " << c.pivot.x;
    EXPECT_EQ(r.max, c.max) << c.position.x << " pivot " << c.pivot.x;
  }
}

}  // namespace
