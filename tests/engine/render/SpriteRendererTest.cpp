/*
 * Loads scenes with sprite renderers and checks which fields they end up with, how sprite handles
 * compare, how large a sprite is drawn and which error a bad field gives. Two sprites are
 * registered with the world's assets before each test, because scene text refers to a sprite by
 * its asset name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestComponents.h"

using engine::Sprite;
using engine::SpriteDrawMode;
using engine::SpriteRenderer;

namespace {

class SpriteRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterAnimRenderTypes();
    world.assets().Add<Sprite>("seat", seat);
    world.assets().Add<Sprite>("lid", std::make_shared<Sprite>(Sprite{"lid", {64, 32}, 32.0f}));
  }
  // Takes the scene's objects as JSON separated by commas and returns the renderer of the one
  // named A, or null if there is none.
  SpriteRenderer* Load(const std::string& objects) {
    const auto error =
        world.LoadSceneText("Test", R"({"objects": [)" + objects + "]}", "Test.json");
    EXPECT_EQ(error, std::nullopt);
    return world.Find("A") ? world.Find("A")->GetComponent<SpriteRenderer>() : nullptr;
  }
  // Kept as a member so that tests can compare a loaded handle with this very pointer.
  std::shared_ptr<Sprite> seat = std::make_shared<Sprite>(Sprite{"seat", {200, 100}, 100.0f});
  engine::World world;
};

TEST_F(SpriteRendererTest, SceneSetsEveryField) {
  // Here `enabled` belongs to the component itself and stands beside `fields`, not inside it.
  SpriteRenderer* r = Load(R"({"name": "A", "components": [{"type": "SpriteRenderer",
      "enabled": false, "fields": {"sprite": "seat", "color": [1, 0, 0, 0.5], "flipX": true,
      "flipY": true, "size": [3, 2], "drawMode": "sliced", "sortingOrder": -4}}]})");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite.get(), seat.get());
  EXPECT_EQ(r->color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_TRUE(r->flipX);
  EXPECT_TRUE(r->flipY);
  EXPECT_EQ(r->size, glm::vec2(3, 2));
  EXPECT_EQ(r->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(r->sortingOrder, -4);
  EXPECT_FALSE(r->enabled());
}

TEST_F(SpriteRendererTest, UnsetFieldsDrawTheSpriteAsItIsInWhite) {
  SpriteRenderer* r = Load(R"({"name": "A", "components": [{"type": "SpriteRenderer"}]})");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(r->drawMode, SpriteDrawMode::Simple);
  EXPECT_TRUE(r->enabled());
  EXPECT_FALSE(r->sprite);
}

TEST_F(SpriteRendererTest, SameSpriteMeansTheSameAsset) {
  // The returned renderer is not used, as the test fetches all three by name.
  Load(R"({"name": "A", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "seat"}}]},
          {"name": "B", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "seat"}}]},
          {"name": "C", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "lid"}}]})");
  auto* a = world.Find("A")->GetComponent<SpriteRenderer>();
  auto* b = world.Find("B")->GetComponent<SpriteRenderer>();
  auto* c = world.Find("C")->GetComponent<SpriteRenderer>();
  EXPECT_TRUE(a->sprite == b->sprite);
  EXPECT_FALSE(a->sprite == c->sprite);
  // The name is only a label: a renamed handle to the same picture is still the same.
  EXPECT_TRUE(a->sprite == (engine::Asset<Sprite>{"other name", seat}));
  EXPECT_FALSE(a->sprite == engine::Asset<Sprite>{});
}

TEST_F(SpriteRendererTest, DrawnSizeFollowsTheDrawMode) {
  auto* r = world.CreateObject("A")->AddComponent<SpriteRenderer>();
  // Without a sprite there is nothing to measure, so the size is zero.
  EXPECT_EQ(r->DrawnSize(), glm::vec2(0, 0));
  r->sprite = {"seat", seat};
  // Simple mode ignores this size and takes the sprite's own; it counts only once the mode is
  // Sliced.
  r->size = {5, 1};
  EXPECT_EQ(r->DrawnSize(), glm::vec2(2, 1));  // 200 x 100 pixels at 100 pixels a unit
  r->drawMode = SpriteDrawMode::Sliced;
  EXPECT_EQ(r->DrawnSize(), glm::vec2(5, 1));
}

TEST_F(SpriteRendererTest, UnknownSpriteOrDrawModeIsALoadError) {
  for (const auto& [fields, expected] :
       {std::pair{R"({"sprite": "chair"})", "unknown asset 'chair'"},
        std::pair{R"({"drawMode": "tiled"})", "unknown draw mode 'tiled'"},
        std::pair{R"({"drawMode": 1})", "expected a text"}}) {
    // Starting from a std::string makes each + join strings, since two bare literals cannot be
    // added.
    const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [)") +
                              R"({"type": "SpriteRenderer", "fields": )" + fields + "}]}]}";
    const auto error = world.LoadSceneText("Bad", scene, "Bad.json");
    // Stops the test here if the load succeeded, because the next check reads the error.
    ASSERT_TRUE(error.has_value()) << fields;
    EXPECT_NE(error->find(expected), std::string::npos) << *error;
  }
}

}  // namespace
