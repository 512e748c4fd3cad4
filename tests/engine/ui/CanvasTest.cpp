/*
 * Loads small JSON scenes holding one Canvas and checks which field values it accepts and what it
 * keeps when a field is left out. Each test goes through Load, then looks the object up again by
 * name and reads the component.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::Canvas;

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
  }
  // Wraps the given fields in a scene with the single object A. Gives nothing on success and the
  // error text on failure.
  std::optional<std::string> Load(const std::string& fields) {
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
  // Loads a second scene, so the canvas is looked up anew and the earlier pointer is not used
  // again.
  ASSERT_EQ(Load(R"({"renderMode": "world", "pixelSize": [200, 100]})"), std::nullopt);
  EXPECT_EQ(world.Find("A")->GetComponent<Canvas>()->pixelSize, glm::vec2(200, 100));
}

TEST_F(CanvasTest, RenderModeTakesItsNamesOrZeroAndOneOnly) {
  struct Case {
    const char* json;
    bool ok;
    Canvas::RenderMode mode;
  };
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
      // The error has to name the field, so that whoever wrote the scene can find the bad value.
      EXPECT_NE(error->find("renderMode"), std::string::npos) << *error;
      continue;
    }
    ASSERT_EQ(error, std::nullopt) << c.json;
    EXPECT_EQ(world.Find("A")->GetComponent<Canvas>()->renderMode, c.mode) << c.json;
  }
}

}  // namespace
