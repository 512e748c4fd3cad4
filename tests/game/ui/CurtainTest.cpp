/*
 * Checks that the curtain fits itself to the level camera and then closes over the view. Build
 * hangs an inactive curtain below a camera, and each test switches it on, which fits the scale.
 * The first frame then places the two planes at the edges of the view, and running time moves them
 * towards the middle until the curtain sets its own speed to zero. Left and Right read local
 * positions, so their numbers are in the curtain's own scale.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/ui/Curtain.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Curtain;
using testing_support::Step;

namespace {

class CurtainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // The level camera with its curtain, switched off as a level leaves it until the end.
  Curtain& Build(float cameraSize, float speed) {
    engine::GameObject* camera = world.CreateObject("Main Camera");
    engine::Camera& cam = *camera->AddComponent<engine::Camera>();
    cam.orthographicSize = cameraSize;
    cam.aspect = 16.0f / 9.0f;
    engine::GameObject* object = world.CreateObject("Curtain", camera);
    // Switched off before the Curtain is added, so its speed, planes and camera are set by the
    // time a test activates it.
    object->SetActive(false);
    object->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    left = world.CreateObject("L", object);
    right = world.CreateObject("R", object);
    left->transform().SetLocalPosition({-10.8f, 1.0f, 0.0f});
    right->transform().SetLocalPosition({10.8f, 1.0f, 0.0f});
    Curtain& curtain = *object->AddComponent<Curtain>();
    curtain.speed = speed;
    curtain.plane_L = left->ref();
    curtain.plane_R = right->ref();
    curtain.cam = cam.ref<engine::Camera>();
    return curtain;
  }

  glm::vec3 Left() const { return left->transform().localPosition(); }
  glm::vec3 Right() const { return right->transform().localPosition(); }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
};

TEST_F(CurtainTest, FirstActivationFitsTheCurtainToTheCamera) {
  struct Case {
    float cameraSize;
    float factor;
  };
  // The factor is the camera size over 10.8. Size 5.4 gives 0.5: the scale (2, 2, 1) becomes (1,
  // 1, 0.5) and the left plane's x goes from -10.8 to -21.6, so scale times position stays -21.6.
  for (const Case c : {Case{10.8f, 1.0f}, Case{5.4f, 0.5f}}) {
    SCOPED_TRACE(c.cameraSize);
    Curtain& curtain = Build(c.cameraSize, 0.0f);
    curtain.gameObject().SetActive(true);
    EXPECT_EQ(curtain.transform().localScale(),
              glm::vec3(2.0f * c.factor, 2.0f * c.factor, c.factor));
    EXPECT_FLOAT_EQ(Left().x, -10.8f / c.factor);
    EXPECT_FLOAT_EQ(Right().y, 1.0f / c.factor);

    // The fit belongs to the first activation only; a second one at size 5.4 would halve the scale
    // again.
    curtain.gameObject().SetActive(false);
    curtain.gameObject().SetActive(true);
    EXPECT_EQ(curtain.transform().localScale(),
              glm::vec3(2.0f * c.factor, 2.0f * c.factor, c.factor));
    world.Destroy(curtain.gameObject().parent());
    world.Frame(0.02f);
  }
}

TEST_F(CurtainTest, StartPutsThePlanesAtTheEdgesOfTheView) {
  Curtain& curtain = Build(5.4f, 0.0f);
  curtain.gameObject().SetActive(true);
  world.Frame(0.1f);
  // Half the width of the view, 9.6 here. Start also drops the planes' height of 1 and sets them
  // at different depths.
  const float h = 5.4f * 16.0f / 9.0f;
  EXPECT_EQ(Left(), glm::vec3(-h, 0.0f, 0.5f));
  EXPECT_EQ(Right(), glm::vec3(h, 0.0f, -0.5f));
}

TEST_F(CurtainTest, PlanesCloseAndStop) {
  Curtain& curtain = Build(10.8f, 10.0f);  // the planes start 19.2 from the middle
  curtain.gameObject().SetActive(true);
  // Each frame moves a plane by 10 * 0.1 = 1, the first frame included: 19.2 - 14 = 5.2. The
  // fifteenth frame reaches 4.2 and ends the movement.
  Step(world, 14, 0.1f);
  EXPECT_EQ(curtain.speed, 10.0f);
  EXPECT_NEAR(Left().x, -5.2f, 1e-4f);
  EXPECT_NEAR(Right().x, 5.2f, 1e-4f);

  world.Frame(0.1f);
  EXPECT_EQ(curtain.speed, 0.0f);
  EXPECT_NEAR(Left().x, -4.2f, 1e-4f);
  const glm::vec3 closedLeft = Left();
  const glm::vec3 closedRight = Right();
  Step(world, 10, 0.1f);
  EXPECT_EQ(Left(), closedLeft);
  EXPECT_EQ(Right(), closedRight);
}

TEST_F(CurtainTest, StandsStillWhileTheClockStands) {
  Curtain& curtain = Build(10.8f, 10.0f);
  curtain.gameObject().SetActive(true);
  // Stopped before the first frame, so Start still places the planes at 10.8 * 16 / 9 = 19.2 but
  // no movement follows.
  world.clock().timeScale = 0.0f;
  Step(world, 20, 0.1f);
  EXPECT_FLOAT_EQ(Left().x, -19.2f);
  EXPECT_FLOAT_EQ(Right().x, 19.2f);
  EXPECT_EQ(curtain.speed, 10.0f);
}

TEST_F(CurtainTest, ACameraWithoutSizeLeavesTheCurtainAsItIs) {
  Curtain& curtain = Build(0.0f, 0.0f);
  curtain.gameObject().SetActive(true);
  // Activation alone has to report this, as no frame runs here. A factor of 0 would flatten the
  // scale and divide the positions by zero.
  EXPECT_TRUE(world.log().Contains("no positive size"));
  EXPECT_EQ(curtain.transform().localScale(), glm::vec3(2.0f, 2.0f, 1.0f));
  EXPECT_EQ(Left(), glm::vec3(-10.8f, 1.0f, 0.0f));
}

}  // namespace
