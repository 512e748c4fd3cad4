/*
 * Checks how a Background layer moves and rescales as the camera moves and zooms. The layer
 * records the camera's and its own starting state, and each frame places itself from the change
 * since then, so the expected values are worked out from the start and not from the previous
 * frame. The tests write the camera's transform directly, run a frame and read the layer back. The
 * last test lets a Follow component drive the camera instead, to cover the order of updates within
 * a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/camera/Background.h"
#include "game/camera/Follow.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using game::Background;

namespace {

using testing_support::kDt;

// "Main Camera" at a character's zoom, and one layer behind it.
class BackgroundTest : public ::testing::Test {
 protected:
  // The camera is complete before the layer is added, because the layer looks it up and records
  // the starting positions at that moment. For the same reason the layer's own transform is set
  // before its component is added.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    cameraObject = world.CreateObject("Main Camera");
    cameraObject->transform().SetLocalPosition({2.0f, 1.0f, -10.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 10.8f;
    engine::GameObject* object = world.CreateObject("Skyline");
    object->transform().SetLocalPosition({4.0f, 3.0f, 20.0f});
    object->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    layer = object->AddComponent<Background>();
  }

  glm::vec3 LayerAt() const { return layer->transform().position(); }
  glm::vec3 LayerScale() const { return layer->transform().localScale(); }

  engine::World world;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  Background* layer = nullptr;
};

TEST_F(BackgroundTest, TheLayerFindsTheCameraAndRecordsWhereBothStartWhenLoaded) {
  EXPECT_EQ(layer->mainCamera.get(), cameraObject);
  EXPECT_EQ(layer->zeroCameraPosition, glm::vec3(2.0f, 1.0f, -10.0f));
  EXPECT_EQ(layer->zeroSelfPosition, glm::vec3(4.0f, 3.0f, 20.0f));
  EXPECT_EQ(layer->zeroSelfScale, glm::vec3(2.0f, 2.0f, 1.0f));
}

// The camera moves 10 right and 4 up and zooms in from 10.8 to 5.4.
struct ParallaxCase : testing_support::NamedCase {
  float distant;
  float share;  // of the camera's move the layer makes
  // With the size halved, far layers go from 1 towards 5.4 / 10.8 = 0.5 and near ones towards 10.8
  // / 5.4 = 2. At distant 0.5 that gives 0.75, at -0.5 it gives 1.5.
  float zoom;   // factor on the layer's scale
};

// BackgroundTest is already a gtest Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class Parallax : public BackgroundTest, public ::testing::WithParamInterface<ParallaxCase> {};

TEST_P(Parallax, TheLayerMovesByItsShareAndRescalesWithTheZoom) {
  layer->distant = GetParam().distant;
  // One frame with the camera at rest, so that the move and the zoom both happen after the layer
  // has started.
  world.Frame(kDt);
  cameraObject->transform().SetLocalPosition({12.0f, 5.0f, -10.0f});
  camera->orthographicSize = 5.4f;
  world.Frame(kDt);
  const float share = GetParam().share;
  EXPECT_NEAR(LayerAt().x, 4.0f + 10.0f * share, 1e-5f);
  EXPECT_NEAR(LayerAt().y, 3.0f + 4.0f * share, 1e-5f);
  EXPECT_NEAR(LayerAt().z, 20.0f, 1e-5f);
  EXPECT_NEAR(LayerScale().x, 2.0f * GetParam().zoom, 1e-5f);
  EXPECT_NEAR(LayerScale().y, 2.0f * GetParam().zoom, 1e-5f);
  // The layer starts with a z scale of 1, so the factor stands alone here while x and y start from
  // 2.
  EXPECT_NEAR(LayerScale().z, GetParam().zoom, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Layers, Parallax,
                         ::testing::Values(ParallaxCase{"PartOfTheWorld", 0.0f, 0.0f, 1.0f},
                                           ParallaxCase{"HalfwayFar", 0.5f, 0.5f, 0.75f},
                                           ParallaxCase{"FixedOnScreen", 1.0f, 1.0f, 0.5f},
                                           ParallaxCase{"BeyondFarActsAsFixed", 2.0f, 1.0f, 0.5f},
                                           ParallaxCase{"HalfwayNear", -0.5f, -0.5f, 1.5f},
                                           ParallaxCase{"FullyNear", -1.0f, -1.0f, 2.0f},
                                           ParallaxCase{"BeyondNearActsAsFully", -2.0f, -1.0f,
                                                        2.0f}),
                         testing_support::CaseName());

TEST_F(BackgroundTest, SetDistantCarriesOnFromWhereTheLayerIsWithoutAJump) {
  layer->distant = 1.0f;
  world.Frame(kDt);
  cameraObject->transform().SetLocalPosition({8.0f, 1.0f, -10.0f});
  world.Frame(kDt);
  // At distant 1 the layer makes the camera's whole move: 4 + (8 - 2) = 10.
  ASSERT_EQ(LayerAt(), glm::vec3(10.0f, 3.0f, 20.0f));

  // Both starting points are taken again here. With the old ones the next frame would put the
  // layer at 4 + 6 * 0.5 = 7, a jump back from 10.
  layer->SetDistant(0.5f);
  EXPECT_EQ(layer->zeroCameraPosition, glm::vec3(8.0f, 1.0f, -10.0f));
  EXPECT_EQ(layer->zeroSelfPosition, glm::vec3(10.0f, 3.0f, 20.0f));
  world.Frame(kDt);
  EXPECT_EQ(LayerAt(), glm::vec3(10.0f, 3.0f, 20.0f));
  cameraObject->transform().SetLocalPosition({12.0f, 1.0f, -10.0f});
  world.Frame(kDt);
  // Half of the camera's further 4 units, counted from the new start: 10 + 2 = 12.
  EXPECT_EQ(LayerAt(), glm::vec3(12.0f, 3.0f, 20.0f));
}

// A view of no height has no zoom: the layer still follows but keeps the scale it had.
TEST_F(BackgroundTest, ACameraOfNoSizeLeavesTheScaleFinite) {
  // A near layer grows by the old size over the new one, which for a size of 0 would be a division
  // by zero.
  layer->distant = -1.0f;
  world.Frame(kDt);
  camera->orthographicSize = 0.0f;
  cameraObject->transform().SetLocalPosition({5.0f, 1.0f, -10.0f});
  world.Frame(kDt);
  EXPECT_EQ(LayerScale(), glm::vec3(2.0f, 2.0f, 1.0f));
  // The camera moved 3 to the right, and a fully near layer goes the opposite way: 4 - 3 = 1.
  EXPECT_EQ(LayerAt(), glm::vec3(1.0f, 3.0f, 20.0f));
}

// With the camera following a walking character, a fixed layer keeps its place on screen,
// whether the scene lists the camera's follow before its layers or after them.
struct FollowOrder : testing_support::NamedCase {
  bool followFirst;
};

class BackgroundFollowTest : public ::testing::TestWithParam<FollowOrder> {};

TEST_P(BackgroundFollowTest, AFixedLayerStaysPutOnScreenWhileTheCameraFollows) {
  testing_support::RegisterTestTypes();
  engine::World world;
  engine::GameObject* player = world.CreateObject("Player");
  engine::GameObject* cameraObject = world.CreateObject("Main Camera");
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 10.8f;
  // Kept in a lambda so that the same Follow can be added before or after the layer, which is the
  // only difference between the two cases.
  const auto addFollow = [&] {
    auto* follow = cameraObject->AddComponent<game::Follow>();
    follow->player = player->ref();
    follow->offset = {0.0f, 2.0f, -10.0f};
    follow->inertion = 3.0f;
  };
  if (GetParam().followFirst) addFollow();
  auto* layer = world.CreateObject("Clouds")->AddComponent<Background>();
  layer->distant = 1.0f;
  if (!GetParam().followFirst) addFollow();
  world.Frame(kDt);
  // The layer's place relative to the camera. If the layer updated before the camera's follow, it
  // would trail by one frame's move and this difference would change.
  const auto onScreen = [&] {
    return layer->transform().position() - cameraObject->transform().position();
  };
  const glm::vec3 start = onScreen();
  for (int frame = 0; frame < 50; ++frame) {
    player->transform().SetLocalPosition({0.2f * static_cast<float>(frame), 0.0f, 0.0f});
    world.Frame(kDt);
    // Fatal, so the output names the first bad frame and not all that come after it.
    ASSERT_NEAR(onScreen().x, start.x, 1e-4f) << "frame " << frame;
    ASSERT_NEAR(onScreen().y, start.y, 1e-4f) << "frame " << frame;
  }
  // A camera that never moved would pass the loop without testing anything. The player ends at 0.2
  // * 49 = 9.8, so the camera has to have covered a good part of that.
  EXPECT_GT(cameraObject->transform().position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Orders, BackgroundFollowTest,
                         ::testing::Values(FollowOrder{"FollowListedFirst", true},
                                           FollowOrder{"LayerListedFirst", false}),
                         testing_support::CaseName{});

}  // namespace
