// The shipped scenes turn into draw lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

class ContentDrawListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::DrawListBuilder builder;
  engine::DrawList list;
};

// The menu has no camera: a black screen with the title page's three buttons among its
// pictures, once the start-up card has given way to the page.
TEST_F(ContentDrawListTest, TheMenusTitlePageDrawsItsButtonsOnBlack) {
  ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
  world.Find("Canvas")->FindChild("Title")->SetActive(true);
  builder.Build(world, {1280, 720}, list);
  EXPECT_EQ(list.background, glm::vec4(0, 0, 0, 1));
  std::size_t buttons = 0;
  for (const engine::DrawList::Quad& q : list.quads) {
    ASSERT_NE(q.sprite, nullptr);
    if (q.sprite->name != "button_default") continue;
    ++buttons;
    EXPECT_FLOAT_EQ(q.dest.z, 440.0f * 1280.0f / 1920.0f);
  }
  EXPECT_EQ(buttons, 3u);
}

TEST_F(ContentDrawListTest, TheSandboxDrawsItsShownSpritesWithoutAllocatingOnceWarm) {
  ASSERT_EQ(world.LoadSceneNow("Sandbox"), std::nullopt);
  testing_support::Step(world, 60, 1.0f / 60.0f);
  const auto* camera = world.FindObjectOfType<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  builder.Build(world, {1920, 1080}, list);
  EXPECT_EQ(list.background, camera->backgroundColor);
  std::size_t shown = 0;
  for (const auto* r : world.FindObjectsOfType<engine::SpriteRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->sprite) continue;
    ++shown;
    EXPECT_TRUE(std::any_of(list.quads.begin(), list.quads.end(), [&](const auto& q) {
      return q.sprite == r->sprite.get();
    })) << r->gameObject().Path();
  }
  EXPECT_GT(shown, 0u);
  if (!testing_support::AllocationCount::available()) return;
  builder.Build(world, {1920, 1080}, list);
  const testing_support::AllocationCount count;
  builder.Build(world, {1920, 1080}, list);
  EXPECT_EQ(count.allocations(), 0u);
}

}  // namespace

namespace {

// The player stands in front of the bathroom's shelf when using a bowl: the bowls are drawn
// over the character, so the one being used stays in sight.
TEST_F(ContentDrawListTest, TheBowlsInUseAreDrawnOverThePlayer) {
  ASSERT_EQ(world.LoadSceneNow("Sandbox"), std::nullopt);
  testing_support::Step(world, 30, 1.0f / 60.0f);
  engine::GameObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition({24.4f, 2.4f, 0.0f});
  testing_support::Step(world, 60, 1.0f / 60.0f);
  builder.Build(world, {1920, 1080}, list);
  // The place in the drawing order of the last quad whose picture is one of the names.
  const auto lastOf = [&](std::initializer_list<std::string_view> names) {
    int last = -1;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const engine::DrawList::Item& item = list.items[i];
      if (item.kind != engine::DrawList::Item::Kind::Quad) continue;
      const engine::DrawList::Quad& q = list.quads[item.index];
      if (q.sprite && std::find(names.begin(), names.end(), q.sprite->name) != names.end())
        last = static_cast<int>(i);
    }
    return last;
  };
  const int player_drawn = lastOf({"player_body", "player_head_worried", "player_arm"});
  ASSERT_GE(player_drawn, 0);
  for (std::string_view bowl : {"bowl_red", "bowl_green", "bowl_yellow"}) {
    const int bowl_drawn = lastOf({bowl});
    ASSERT_GE(bowl_drawn, 0) << bowl;
    EXPECT_GT(bowl_drawn, player_drawn) << bowl << " is drawn under the player";
  }
}

}  // namespace
