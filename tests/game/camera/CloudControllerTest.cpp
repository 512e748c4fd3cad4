#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CloudController.h"
#include "tests/support/TestComponents.h"

using game::CloudController;

namespace {

using testing_support::kDt;

// A camera at x = 0 that sees 10 units to each side, and a cloud 4 units wide whose text is
// anchored at its left.
class CloudControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* cameraObject = world.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    camera->aspect = 2.0f;
    cloud = world.CreateObject("Cloud");
    sprite = cloud->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = {picture->name, picture};
    sprite->drawMode = engine::SpriteDrawMode::Sliced;
    sprite->size = {4.0f, 2.0f};
    engine::GameObject* canvas = world.CreateObject("Canvas", cloud);
    canvas->transform().SetLocalPosition({1.0f, 1.0f, 0.0f});
    text = canvas->AddComponent<engine::RectTransform>();
    text->pivot = {0.0f, 0.5f};
    controller = cloud->AddComponent<CloudController>();
  }

  void MoveTo(float x) {
    cloud->transform().SetLocalPosition({x, 0.0f, 0.0f});
    world.Frame(kDt);
  }

  std::shared_ptr<engine::Sprite> picture =
      std::make_shared<engine::Sprite>(engine::Sprite{"cloud", {200, 100}, 100.0f});
  engine::World world;
  engine::Camera* camera = nullptr;
  engine::GameObject* cloud = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  engine::RectTransform* text = nullptr;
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
  EXPECT_EQ(text->pivot.x, 0.0f);

  MoveTo(6.1f);
  EXPECT_TRUE(sprite->flipX);
  EXPECT_EQ(controller->flag, -1.0f);
  EXPECT_NEAR(text->pivot.x, 1.0f, 1e-6f);
  EXPECT_EQ(text->pivot.y, 0.5f);
  EXPECT_EQ(text->transform().localPosition(), glm::vec3(0.0f));

  for (float x : {6.1f, 9.0f, 0.0f, -5.9f}) {
    MoveTo(x);
    ASSERT_TRUE(sprite->flipX) << "at " << x;
    ASSERT_EQ(controller->flag, -1.0f) << "at " << x;
  }

  MoveTo(-6.1f);
  EXPECT_FALSE(sprite->flipX);
  EXPECT_EQ(controller->flag, 1.0f);
  EXPECT_NEAR(text->pivot.x, 0.0f, 1e-6f);
}

// The cloud's width counts at its depth scale, the screen's as it was when the cloud started.
TEST_F(CloudControllerTest, ADeeperCloudGoesNearerTheEdgeAndALaterZoomChangesNothing) {
  cloud->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  world.Frame(kDt);
  camera->orthographicSize = 2.0f;
  MoveTo(7.9f);
  EXPECT_FALSE(sprite->flipX);
  MoveTo(8.1f);
  EXPECT_TRUE(sprite->flipX);
}

TEST_F(CloudControllerTest, FollowsTheCameraAcrossTheLevel) {
  camera->transform().SetLocalPosition({100.0f, 0.0f, -10.0f});
  MoveTo(105.9f);
  EXPECT_FALSE(sprite->flipX);
  MoveTo(106.1f);
  EXPECT_TRUE(sprite->flipX);
}

// A cloud missing its text does not half-flip: it stays as it is and the log says why.
TEST_F(CloudControllerTest, ACloudWithoutItsCanvasNeverHalfFlips) {
  world.Destroy(&text->gameObject());
  world.Frame(kDt);
  MoveTo(8.0f);
  EXPECT_FALSE(sprite->flipX);
  EXPECT_EQ(controller->flag, 1.0f);
  EXPECT_TRUE(world.log().Contains("the cloud has no child \"Canvas\""));
}

}  // namespace
