#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CloudController.h"
#include "tests/support/TestComponents.h"

using game::CloudController;

namespace {

using testing_support::kDt;
// The camera sees 10 units to each side on a target of 100 pixels a unit.
constexpr glm::ivec2 kTarget{2000, 1000};

// A camera at x = 0 that sees 10 units to each side, and a cloud built as the speech clouds
// are: a sliced bubble 4 units wide reaching right and up from its anchor, a world canvas of
// 100 canvas units a unit over it, and the text in the canvas's lower part.
class CloudControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    picture->border = {30, 30, 30, 30};
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->aspect = 2.0f;
    cloud = world.CreateObject("Cloud");
    sprite = cloud->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = {picture->name, picture};
    sprite->drawMode = engine::SpriteDrawMode::Sliced;
    sprite->size = {4.0f, 2.0f};
    engine::GameObject* canvas = world.CreateObject("Canvas", cloud);
    canvas->transform().SetLocalScale({0.01f, 0.01f, 1.0f});
    canvas->AddComponent<engine::Canvas>()->renderMode = engine::Canvas::RenderMode::WorldSpace;
    area = canvas->AddComponent<engine::RectTransform>();
    area->pivot = {0.0f, 0.0f};
    area->size = {400.0f, 200.0f};
    engine::GameObject* textObject = world.CreateObject("Text", canvas);
    textObject->transform().SetLocalPosition({0.0f, 34.0f, 0.0f});
    auto* textRect = textObject->AddComponent<engine::RectTransform>();
    textRect->pivot = {0.0f, 0.0f};
    textRect->size = {400.0f, 166.0f};
    textObject->AddComponent<engine::Text>()->text = "Hello there";
    controller = cloud->AddComponent<CloudController>();
  }

  void MoveTo(float x) {
    cloud->transform().SetLocalPosition({x, 0.0f, 0.0f});
    world.Frame(kDt);
  }

  // Where the bubble and the text are drawn, in target pixels (x0, y0, x1, y1).
  struct Drawn {
    glm::vec4 bubble{1e9f, 1e9f, -1e9f, -1e9f};
    glm::vec4 text{0.0f};
    bool hasText = false;
  };
  Drawn Draw() {
    engine::DrawListBuilder().Build(world, kTarget, list);
    Drawn d;
    for (const auto& q : list.quads) {
      d.bubble = {std::min(d.bubble.x, q.dest.x), std::min(d.bubble.y, q.dest.y),
                  std::max(d.bubble.z, q.dest.x + q.dest.z),
                  std::max(d.bubble.w, q.dest.y + q.dest.w)};
    }
    if (list.texts.size() == 1) {
      const glm::vec4 b = list.texts[0].box;
      d.text = {b.x, b.y, b.x + b.z, b.y + b.w};
      d.hasText = true;
    }
    return d;
  }

  // The text's box lies inside the bubble's, and covers most of its width.
  static ::testing::AssertionResult TextInsideBubble(const Drawn& d) {
    if (!d.hasText) return ::testing::AssertionFailure() << "no text drawn";
    constexpr float e = 0.01f;
    const bool inside = d.text.x >= d.bubble.x - e && d.text.y >= d.bubble.y - e &&
                        d.text.z <= d.bubble.z + e && d.text.w <= d.bubble.w + e;
    const bool wide = d.text.z - d.text.x > 0.9f * (d.bubble.z - d.bubble.x);
    if (inside && wide) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "text " << d.text.x << ".." << d.text.z << " x " << d.text.y << ".." << d.text.w
           << ", bubble " << d.bubble.x << ".." << d.bubble.z << " x " << d.bubble.y << ".."
           << d.bubble.w;
  }

  std::shared_ptr<engine::Sprite> picture =
      std::make_shared<engine::Sprite>(engine::Sprite{"cloud", {200, 100}, 100.0f, {0.0f, 0.0f}});
  engine::World world;
  engine::DrawList list;
  engine::Camera* camera = nullptr;
  engine::GameObject* cloud = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  engine::RectTransform* area = nullptr;
  CloudController* controller = nullptr;
};

TEST_F(CloudControllerTest, MeasuresHalfTheScreenWidthWhenItStarts) {
  world.Frame(kDt);
  EXPECT_EQ(controller->mainCamera.get(), camera);
  EXPECT_EQ(controller->cameraHalfWidth, 10.0f);
  EXPECT_EQ(controller->flag, 1.0f);
}

TEST_F(CloudControllerTest, FlipsOnceAtTheRightEdgeAndBackOnlyAtTheLeft) {
  MoveTo(5.9f);  // its right end is still inside
  EXPECT_FALSE(sprite->flipX);
  Drawn d = Draw();
  EXPECT_TRUE(TextInsideBubble(d));
  EXPECT_NEAR(d.bubble.x, 1590.0f, 0.5f);  // reaching right from its anchor at x = 5.9

  MoveTo(6.1f);
  EXPECT_TRUE(sprite->flipX);
  EXPECT_EQ(controller->flag, -1.0f);
  d = Draw();
  EXPECT_NEAR(d.bubble.z, 1610.0f, 0.5f);  // now reaching left from its anchor at x = 6.1
  EXPECT_TRUE(TextInsideBubble(d));

  for (float x : {6.1f, 9.0f, 0.0f, -5.9f}) {
    MoveTo(x);
    ASSERT_TRUE(sprite->flipX) << "at " << x;
    ASSERT_EQ(controller->flag, -1.0f) << "at " << x;
    ASSERT_TRUE(TextInsideBubble(Draw())) << "at " << x;
  }

  MoveTo(-6.1f);
  EXPECT_FALSE(sprite->flipX);
  EXPECT_EQ(controller->flag, 1.0f);
  d = Draw();
  EXPECT_NEAR(d.bubble.x, 390.0f, 0.5f);
  EXPECT_TRUE(TextInsideBubble(d));
}

// The cloud's width counts at its depth scale, the screen's as it was when the cloud started.
TEST_F(CloudControllerTest, ADeeperCloudGoesNearerTheEdgeAndALaterZoomChangesNothing) {
  // At half scale the width is 4 * 0.5 = 2, so the flip moves out to 10 - 2 = 8.
  cloud->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  world.Frame(kDt);
  // A half width measured anew would be 2 * 2 = 4 and would flip the cloud long before 7.9.
  camera->orthographicSize = 2.0f;
  MoveTo(7.9f);
  EXPECT_FALSE(sprite->flipX);
  MoveTo(8.1f);
  EXPECT_TRUE(sprite->flipX);
}

TEST_F(CloudControllerTest, FollowsTheCameraAcrossTheLevel) {
  // With the camera at 100 the right limit becomes 100 + 6 = 106.
  camera->transform().SetLocalPosition({100.0f, 0.0f, -10.0f});
  MoveTo(105.9f);
  EXPECT_FALSE(sprite->flipX);
  MoveTo(106.1f);
  EXPECT_TRUE(sprite->flipX);
}

// A cloud too wide for either side (an upright phone's narrow view) stays on its side until
// the other side has clearly more room, and its text stays inside it.
TEST_F(CloudControllerTest, ACloudWiderThanBothSidesKeepsItsSideUntilTheOtherHasClearlyMore) {
  sprite->size = {30.0f, 2.0f};
  area->size = {3000.0f, 200.0f};
  area->gameObject().FindChild("Text")->GetComponent<engine::RectTransform>()->size = {3000.0f,
                                                                                       166.0f};
  for (int frame = 0; frame < 5; ++frame) {
    MoveTo(0.0f);  // 10 units of room on either side
    ASSERT_FALSE(sprite->flipX) << "frame " << frame;
    ASSERT_EQ(controller->flag, 1.0f) << "frame " << frame;
  }
  for (int frame = 0; frame < 5; ++frame) {
    MoveTo(4.0f);  // 6 units to the right, 14 to the left
    ASSERT_TRUE(sprite->flipX) << "frame " << frame;
    ASSERT_EQ(controller->flag, -1.0f) << "frame " << frame;
  }
  EXPECT_TRUE(TextInsideBubble(Draw()));
  MoveTo(-0.5f);  // 9.5 to the left, 10.5 to the right: not clearly more
  EXPECT_TRUE(sprite->flipX);
  MoveTo(-3.0f);
  EXPECT_FALSE(sprite->flipX);
  EXPECT_EQ(controller->flag, 1.0f);
  MoveTo(-3.0f);
  EXPECT_FALSE(sprite->flipX);
}

// A cloud missing its text does not half-flip: it stays as it is and the log says why.
TEST_F(CloudControllerTest, ACloudWithoutItsCanvasNeverHalfFlips) {
  world.Destroy(&area->gameObject());
  world.Frame(kDt);
  MoveTo(8.0f);
  EXPECT_FALSE(sprite->flipX);
  EXPECT_EQ(controller->flag, 1.0f);
  EXPECT_TRUE(world.log().Contains("the cloud has no child \"Canvas\""));
}

}  // namespace
