// The shipped scenes turn into draw lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/Toilet.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

class ContentDrawListTest : public ::testing::Test {
 protected:
  // The world's data folders lie in a temporary directory, so the user's own files stay out of the
  // test.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
  }

  testing_support::TempDir dir;
  engine::World world;
  // Builder and list live as long as the test, so a later Build can reuse the memory of an earlier
  // one.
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
    // Hidden renderers and those without a sprite need no quad, so they are left out of the
    // search.
    if (!r->isActiveAndEnabled() || !r->sprite) continue;
    ++shown;
    EXPECT_TRUE(std::any_of(list.quads.begin(), list.quads.end(), [&](const auto& q) {
      return q.sprite == r->sprite.get();
    })) << r->gameObject().Path();
  }
  // Makes sure that the loop above had something to check.
  EXPECT_GT(shown, 0u);
  if (!testing_support::AllocationCount::available()) return;
  builder.Build(world, {1920, 1080}, list);
  // Counting starts here, after two builds at the same screen size have grown the buffers; a
  // counter made earlier would include that growth.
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

// A toilet stays in sight, drawn once, while the player sits on it and after the player has got
// up: its own sprite goes at the first use, and the picture that stays is its own kind (the
// cellar's old WC is no plain white bowl).
struct UsedToilet : testing_support::NamedCase {
  const char* path;
  const char* sprite;
};

class ContentUsedToiletTest : public ContentDrawListTest,
                              public ::testing::WithParamInterface<UsedToilet> {
 protected:
  // Sprites of that name shown on the toilet and on the player's rig.
  static int Shown(const engine::GameObject& toilet, const engine::GameObject& player,
                   std::string_view sprite) {
    int shown = 0;
    const auto count = [&](const engine::GameObject& at, const auto& self) -> void {
      if (!at.activeInHierarchy()) return;
      if (const auto* r = at.GetComponent<engine::SpriteRenderer>();
          r && r->enabled() && r->sprite.name == sprite)
        ++shown;
      for (const auto& child : at.children()) self(*child, self);
    };
    count(toilet, count);
    count(player, count);
    return shown;
  }
};

TEST_P(ContentUsedToiletTest, StaysInSightDrawnOnce) {
  ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
  world.Frame(1.0f / 60.0f);
  ASSERT_EQ(world.LoadSceneNow("Level1"), std::nullopt);
  testing_support::Step(world, 30, 1.0f / 60.0f);
  const std::string_view path = GetParam().path;
  const std::string_view room = path.substr(0, path.find('/'));
  engine::GameObject* toilet = nullptr;
  for (const auto& root : world.roots())
    if (root->name() == room) toilet = root->FindChild(path.substr(room.size() + 1));
  ASSERT_NE(toilet, nullptr);
  toilet->parent()->SetActive(true);
  engine::GameObject& player = *world.Find("Player");
  player.transform().SetPosition(toilet->transform().position());
  testing_support::Step(world, 2, 1.0f / 60.0f);
  const std::string_view sprite = GetParam().sprite;
  ASSERT_EQ(Shown(*toilet, player, sprite), 1);
  toilet->GetComponent<game::Toilet>()->Activate();
  testing_support::Step(world, 30, 1.0f / 60.0f);
  EXPECT_EQ(Shown(*toilet, player, sprite), 1) << "while seated";
  if (sprite != "toilet") {
    EXPECT_EQ(Shown(*toilet, player, "toilet"), 0) << "a plain toilet too";
  }
  testing_support::Step(world, 600, 1.0f / 60.0f);  // the cursor sinks out: the player gets up
  EXPECT_EQ(Shown(*toilet, player, sprite), 1) << "after use";
}

INSTANTIATE_TEST_SUITE_P(Level1, ContentUsedToiletTest,
                         ::testing::Values(UsedToilet{{"Bathroom"}, "Ванная/Toilet", "toilet"},
                                           UsedToilet{{"Cellar"}, "Подвал/Toilet", "old_wc"},
                                           UsedToilet{{"Potty"}, "Спальня/Горшок", "potty"}),
                         testing_support::CaseName());

}  // namespace
