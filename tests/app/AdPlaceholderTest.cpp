/*
 * Checks what app::AddAdPlaceholder adds to a draw list around a rewarded video. The tests set the
 * bridge's mode, request a video, let world frames pass and then inspect the list's items,
 * triangles and texts. The list keeps what was added before, so a test that draws twice and
 * measures the second picture clears it in between.
 */
#include <gtest/gtest.h>

#include "app/AdPlaceholder.h"
#include "engine/core/World.h"
#include "engine/render/DrawList.h"
#include "engine/services/AdBridge.h"

using engine::AdBridge;
using engine::DrawList;

namespace {

class AdPlaceholderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ads.mode = AdBridge::Mode::Desktop;
    list.targetSize = {1920, 1080};
  }
  // The width of the bar's filled part: the last rectangle drawn.
  float FilledWidth() const {
    // back() needs at least one entry, so something has to be drawn before this is called.
    const DrawList::Triangles& bar = list.triangles.back();
    // Takes the first two indices of the rectangle as its left and right corners; a different
    // vertex order in the drawing code would upset the width.
    const float left = list.vertices[list.indices[bar.first]].position.x;
    const float right = list.vertices[list.indices[bar.first + 1]].position.x;
    return right - left;
  }

  engine::World world;
  // Refers to a service of the world above, so the world has to be declared first.
  AdBridge& ads = world.Service<AdBridge>();
  DrawList list;
};

TEST_F(AdPlaceholderTest, AVideoPlayingOnTheDesktopVeilsTheScreenWithItsTitle) {
  ads.RequestRewardedVideo("Remake", "Player", "AddTime");
  app::AddAdPlaceholder(ads, list);
  ASSERT_FALSE(list.items.empty());
  // First a dark veil over the whole target.
  ASSERT_EQ(list.items.front().kind, DrawList::Item::Kind::Triangles);
  const DrawList::Triangles& veil = list.triangles[list.items.front().index];
  // The bounds start inside out, so the first vertex replaces both of them.
  glm::vec2 low{1e9f}, high{-1e9f};
  for (std::uint32_t i = veil.first; i < veil.first + veil.count; ++i) {
    const DrawList::Vertex& v = list.vertices[list.indices[i]];
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
    EXPECT_LT(v.color.r + v.color.g + v.color.b, 0.5f);
    EXPECT_GT(v.color.a, 0.8f);
  }
  EXPECT_EQ(low, glm::vec2(0, 0));
  EXPECT_EQ(high, glm::vec2(1920, 1080));
  // Then the word, on the screen.
  ASSERT_EQ(list.textCount, 1u);
  EXPECT_EQ(list.strings[list.texts[0].text], "Video");
  const glm::vec4 box = list.texts[0].box;
  EXPECT_GE(box.x, 0.0f);
  EXPECT_LE(box.x + box.z, 1920.0f);
  EXPECT_GT(list.texts[0].pixelSize, 0.0f);
}

TEST_F(AdPlaceholderTest, TheBarFillsWithTheSecondsWatched) {
  ads.placeholderSeconds = 2.0f;
  ads.RequestRewardedVideo("Remake", "Player", "AddTime");
  app::AddAdPlaceholder(ads, list);
  EXPECT_FLOAT_EQ(FilledWidth(), 0.0f);
  world.Frame(0.5f);
  list.clear();
  app::AddAdPlaceholder(ads, list);
  // The bar is 400 reference pixels wide, twice that here; a quarter of it is filled.
  EXPECT_FLOAT_EQ(FilledWidth(), 200.0f);
}

TEST_F(AdPlaceholderTest, NothingIsDrawnWithoutADesktopVideo) {
  app::AddAdPlaceholder(ads, list);
  EXPECT_TRUE(list.items.empty());
  ads.mode = AdBridge::Mode::Record;
  ads.RequestRewardedVideo("Remake", "Player", "AddTime");
  // No clear is needed before this call, since the first one has just been shown to add nothing.
  app::AddAdPlaceholder(ads, list);
  EXPECT_TRUE(list.items.empty());
}

TEST_F(AdPlaceholderTest, TheVeilGoesWhenTheRewardIsGranted) {
  ads.placeholderSeconds = 1.0f;
  ads.RequestRewardedVideo("Remake", "Player", "AddTime");
  // One frame leaves 0.4 of the second to run; the next brings the total to 1.2 and passes the
  // end.
  world.Frame(0.6f);
  world.Frame(0.6f);
  EXPECT_FALSE(ads.rewardPending());
  app::AddAdPlaceholder(ads, list);
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
