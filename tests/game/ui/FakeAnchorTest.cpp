/*
 * Checks that an anchored object is put at a fixed place in an orthographic camera's view and
 * scaled with the view's aspect. The fixture builds a small world with a camera and an object
 * under a shifted, scaled parent; a test then runs frames and compares the object's transform with
 * the expected one. Camera and anchor fields have to be filled in before the first frame, because
 * the first placement already reads them. Further tests cover anchor types that move nothing, a
 * camera that changes or follows a player, a scene with no camera, and ad requests made by method
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/AdBridge.h"
#include "game/camera/Follow.h"
#include "game/ui/FakeAnchor.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::FakeAnchor;
using Type = game::FakeAnchor::AnchorType;

namespace {

// Expected places are worked out directly, while the tested ones also pass through the parent's
// transform, so float rounding may differ slightly.
constexpr float kTol = 1e-4f;

// Uses EXPECT rather than ASSERT, so one run reports every axis that is off.
void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
  EXPECT_NEAR(got.x, want.x, kTol);
  EXPECT_NEAR(got.y, want.y, kTol);
  EXPECT_NEAR(got.z, want.z, kTol);
}

class FakeAnchorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // The name matters: the test without a camera expects the logged error to quote "Main Camera".
  // The size is half the height of the view, so the top edge lies that far above the camera. The
  // returned reference lets a test move or zoom the camera between frames.
  engine::Camera& AddCamera(float size, float aspect, glm::vec3 at) {
    engine::GameObject* object = world.CreateObject("Main Camera");
    object->transform().SetPosition(at);
    engine::Camera& camera = *object->AddComponent<engine::Camera>();
    camera.orthographicSize = size;
    camera.aspect = aspect;
    return camera;
  }

  // The anchored object sits below a moved, scaled parent, so the world position counts.
  FakeAnchor& AddAnchor(Type type, glm::vec3 offset, float scale) {
    engine::GameObject* parent = world.CreateObject("Stand");
    parent->transform().SetPosition({3.0f, -2.0f, 1.0f});
    parent->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    engine::GameObject* object = world.CreateObject("Sign", parent);
    // Under the parent this gives the world position (3 + 2 * 0.5, -2 + 2 * 0.5, 1) = (4, -1, 1),
    // which differs from the local one, so mixing up the two spaces shows.
    object->transform().SetLocalPosition({0.5f, 0.5f, 0.0f});
    object->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    FakeAnchor& anchor = *object->AddComponent<FakeAnchor>();
    anchor.anchorType = type;
    anchor.offset = offset;
    anchor.scale = scale;
    return anchor;
  }

  // Declared before the world, so it is destroyed after it and the folder outlives everything that
  // points into it.
  testing_support::TempDir dir;
  engine::World world;
};

// Brace initialization fills the name in the base first and then these fields in order, so a
// reordering here has to be carried through all the cases below.
struct PlaceCase : testing_support::NamedCase {
  float aspect;
  float size;
  glm::vec3 camera;
  Type type;
  glm::vec3 offset;
  float scale;
  glm::vec3 position;
  // Local, so the parent's factor of 2 is not counted in.
  float localScale;
};

// Each case runs on a fresh fixture, so no camera or anchor is left over from the case before.
class FakeAnchorPlaceTest : public FakeAnchorTest,
                            public ::testing::WithParamInterface<PlaceCase> {};

// The expected place is the camera's position, plus the type's shift to the edge of the view, plus
// the offset times the aspect. The local scale is the anchor's scale times the aspect.
TEST_P(FakeAnchorPlaceTest, PinsTheObjectToItsPlaceInTheView) {
  const PlaceCase& c = GetParam();
  AddCamera(c.size, c.aspect, c.camera);
  FakeAnchor& anchor = AddAnchor(c.type, c.offset, c.scale);
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(anchor.sizeY, c.size);
  EXPECT_FLOAT_EQ(anchor.sizeX, c.size * c.aspect);
  ExpectNear(anchor.transform().position(), c.position);
  ExpectNear(anchor.transform().localScale(), glm::vec3(c.localScale));
}

constexpr float k16by9 = 16.0f / 9.0f;
constexpr float k4by3 = 4.0f / 3.0f;
// Below 1, unlike the other two, so offsets and scales shrink here: an offset of 2 moves the
// object by only about 0.92.
constexpr float kPhone = 9.0f / 19.5f;

// At 16:9 with size 10.8 the half width is 10.8 * 16 / 9 = 19.2, hence the corner (-19.2, 10.8).
// In the 4:3 case the half width is 14.4 and the offset (3, -1) grows to (4, -1.33), so x is 1 -
// 14.4 + 4 = -9.4 and y is 1 - 1.33 = -0.33.
INSTANTIATE_TEST_SUITE_P(
    Places, FakeAnchorPlaceTest,
    ::testing::Values(PlaceCase{"TopLeftAt16by9",
                                k16by9,
                                10.8f,
                                {0, 0, 0},
                                Type::TopLeft,
                                {0, 0, 0},
                                1.0f,
                                {-19.2f, 10.8f, 0.0f},
                                k16by9},
                      PlaceCase{"TopLeftAt16by9FromAMovedCamera",
                                k16by9,
                                10.8f,
                                {5, 2, -10},
                                Type::TopLeft,
                                {0, 0, 0},
                                0.5f,
                                {5.0f - 19.2f, 12.8f, -10.0f},
                                0.5f * k16by9},
                      PlaceCase{"LeftAt4by3WithAnOffset",
                                k4by3,
                                10.8f,
                                {1, 1, -10},
                                Type::Left,
                                {3, -1, 0},
                                1.0f,
                                {1.0f - 14.4f + 4.0f, 1.0f - k4by3, -10.0f},
                                k4by3},
                      PlaceCase{"LeftAtAPhoneHeldUpright",
                                kPhone,
                                10.8f,
                                {0, 0, 0},
                                Type::Left,
                                {2, 0, 0},
                                2.0f,
                                {-10.8f * kPhone + 2.0f * kPhone, 0.0f, 0.0f},
                                2.0f * kPhone},
                      PlaceCase{"TopLeftAtAPhoneHeldUpright",
                                kPhone,
                                10.8f,
                                {0, 0, 0},
                                Type::TopLeft,
                                {1, -1, 0},
                                1.0f,
                                {-10.8f * kPhone + kPhone, 10.8f - kPhone, 0.0f},
                                kPhone},
                      PlaceCase{"CenterAt16by9",
                                k16by9,
                                5.4f,
                                {7, 3, -10},
                                Type::Center,
                                {0, 0, 0},
                                1.0f,
                                {7.0f, 3.0f, -10.0f},
                                k16by9},
                      PlaceCase{"TheDepthIsTheCamerasPlusTheOffsetsTimesTheAspect",
                                k4by3,
                                10.8f,
                                {0, 0, -10},
                                Type::Center,
                                {0, 0, 3},
                                1.0f,
                                {0.0f, 0.0f, -10.0f + 4.0f},
                                k4by3}),
    testing_support::CaseName{});

struct StillCase : testing_support::NamedCase {
  Type type;
};

class FakeAnchorStillTest : public FakeAnchorTest,
                            public ::testing::WithParamInterface<StillCase> {};

TEST_P(FakeAnchorStillTest, TheOtherTypesLeaveTheObjectWhereItIs) {
  AddCamera(10.8f, k16by9, {4, 4, -10});
  // An offset and a scale that would both show if the object were placed after all.
  FakeAnchor& anchor = AddAnchor(GetParam().type, {1, 1, 1}, 3.0f);
  const glm::vec3 before = anchor.transform().position();
  testing_support::Step(world, 5);
  EXPECT_EQ(anchor.transform().position(), before);
  EXPECT_EQ(anchor.transform().localScale(), glm::vec3(0.7f));
  // The view is still measured for these types, which also proves that the component ran.
  EXPECT_FLOAT_EQ(anchor.sizeX, 10.8f * k16by9);
}

INSTANTIATE_TEST_SUITE_P(Types, FakeAnchorStillTest,
                         ::testing::Values(StillCase{"Right", Type::Right},
                                           StillCase{"Top", Type::Top},
                                           StillCase{"Botton", Type::Botton},
                                           StillCase{"TopRight", Type::TopRight},
                                           StillCase{"BottomLeft", Type::BottomLeft},
                                           StillCase{"BottomRight", Type::BottomRight}),
                         testing_support::CaseName{});

// Every frame step places it again, so it keeps to the view as the camera moves and zooms and
// as the screen changes its shape.
TEST_F(FakeAnchorTest, FollowsTheCameraAndTheScreenFrameByFrame) {
  engine::Camera& camera = AddCamera(10.8f, k16by9, {0, 0, -10});
  FakeAnchor& anchor = AddAnchor(Type::TopLeft, {0, 0, 0}, 1.0f);
  world.Frame(0.02f);
  camera.transform().SetPosition({6, 1, -10});
  camera.orthographicSize = 5.4f;
  camera.aspect = kPhone;
  // The second frame has to replace the first placement: x is 6 - 5.4 * 9 / 19.5, about 3.51, and
  // y is 1 + 5.4 = 6.4.
  world.Frame(0.02f);
  ExpectNear(anchor.transform().position(), {6.0f - 5.4f * kPhone, 6.4f, -10.0f});
  ExpectNear(anchor.transform().localScale(), glm::vec3(kPhone));
}

// With the camera following a walking character, the anchored object keeps its place on screen
// in every frame, whether the scene lists the camera's follow before the anchor or after it.
struct FollowOrder : testing_support::NamedCase {
  bool followFirst;
};

class FakeAnchorFollowTest : public FakeAnchorTest,
                             public ::testing::WithParamInterface<FollowOrder> {};

TEST_P(FakeAnchorFollowTest, StaysPutOnScreenWhileTheCameraFollows) {
  engine::GameObject* player = world.CreateObject("Player");
  const auto addFollow = [&](engine::Camera& camera) {
    auto* follow = camera.gameObject().AddComponent<game::Follow>();
    follow->player = player->ref();
    follow->offset = {0.0f, 2.0f, -10.0f};
    follow->inertion = 3.0f;
  };
  // Exactly one of the two branches below sets it; they differ only in whether camera and follow
  // are created before or after the anchor.
  engine::Camera* camera = nullptr;
  if (GetParam().followFirst) {
    camera = &AddCamera(10.8f, k16by9, {0, 2, -10});
    addFollow(*camera);
  }
  FakeAnchor& anchor = AddAnchor(Type::TopLeft, {1, -1, 5}, 1.0f);
  if (!GetParam().followFirst) {
    camera = &AddCamera(10.8f, k16by9, {0, 2, -10});
    addFollow(*camera);
  }
  world.Frame(0.02f);
  const auto onScreen = [&] {
    return anchor.transform().position() - camera->transform().position();
  };
  // About 17.42 left of the camera and 9.02 above it: the corner (-19.2, 10.8) plus the offset (1,
  // -1) times 16 / 9.
  const glm::vec3 start = onScreen();
  for (int frame = 0; frame < 50; ++frame) {
    player->transform().SetLocalPosition({0.2f * static_cast<float>(frame), 0.0f, 0.0f});
    world.Frame(0.02f);
    ASSERT_NEAR(onScreen().x, start.x, kTol) << "frame " << frame;
    ASSERT_NEAR(onScreen().y, start.y, kTol) << "frame " << frame;
  }
  // The player ends at x = 9.8. Without this check, a camera that never moved would pass the loop
  // as well.
  EXPECT_GT(camera->transform().position().x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Orders, FakeAnchorFollowTest,
                         ::testing::Values(FollowOrder{"FollowListedFirst", true},
                                           FollowOrder{"AnchorListedFirst", false}),
                         testing_support::CaseName{});

// Center is a type that would be placed if there were a camera, so staying put is due to its
// absence.
TEST_F(FakeAnchorTest, WithoutAMainCameraItSaysSoOnceAndStaysPut) {
  FakeAnchor& anchor = AddAnchor(Type::Center, {0, 0, 0}, 1.0f);
  const glm::vec3 before = anchor.transform().position();
  testing_support::Step(world, 10);
  EXPECT_EQ(anchor.transform().position(), before);
  const auto& log = world.log().recent();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& line) {
                            // Position 0 means that the line begins with this text, including the
                            // object's path.
                            return line.find("error in FakeAnchor.Start on 'Stand/Sign'") == 0 &&
                                   line.find("\"Main Camera\"") != std::string::npos;
                          }),
            1);
  // No other line either, so the nine later steps stay silent too.
  EXPECT_EQ(log.size(), 1u);
}

// No frame runs here, so the requests can come only from the two calls by name, and their order is
// checked as well.
TEST_F(FakeAnchorTest, EventListsAskTheAdBridgeForItsAds) {
  AddCamera(10.8f, k16by9, {0, 0, 0});
  FakeAnchor& anchor = AddAnchor(Type::Center, {0, 0, 0}, 1.0f);
  auto& ads = world.Service<engine::AdBridge>();
  testing_support::CallByName(anchor, "ShowStart");
  EXPECT_EQ(ads.CountOf(engine::AdKind::Native), 1u);
  EXPECT_EQ(ads.CountOf(engine::AdKind::StartGame), 0u);
  testing_support::CallByName(anchor, "ShowStartGame");
  EXPECT_EQ(ads.CountOf(engine::AdKind::StartGame), 1u);
  ASSERT_EQ(ads.requests().size(), 2u);
  EXPECT_EQ(ads.requests()[0].kind, engine::AdKind::Native);
  EXPECT_EQ(ads.requests()[1].kind, engine::AdKind::StartGame);
}

}  // namespace
