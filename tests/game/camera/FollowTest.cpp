/*
 * Checks a component that glides its object toward a target plus an offset, zooms a camera with
 * the target's scale, and can shake. The first frame starts it and puts it on its goal; after that
 * each frame covers a share of the remaining way set by inertion. A shake works by displacing
 * offset around the saved origOffset, so the ordinary following carries it to the camera. Random
 * displacements are predicted with a copy of the world's generator, and timed shakes are checked
 * by counting frames. The last test loads the same setup from scene text and calls the methods by
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/camera/Follow.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Follow;
using testing_support::Step;

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so game times add up exactly

class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    target = world.CreateObject("Player");
    target->transform().SetLocalPosition({3.0f, 2.0f, 0.0f});
    cameraObject = world.CreateObject("Main Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.0f;
    follow = cameraObject->AddComponent<Follow>();
    follow->player = target->ref();
    follow->offset = {1.0f, 4.0f, -10.0f};
  }

  // Where the object should end up: the target's position plus the offset scaled by the target's y
  // scale alone. For a target at (3, 2, 0) with scale 0.5, the offset (1, 4, -10) shrinks to (0.5,
  // 2, -5) and the goal is (3.5, 4, -5).
  glm::vec3 Goal() const {
    return target->transform().position() + follow->offset * target->transform().lossyScale().y;
  }
  glm::vec3 CameraAt() const { return cameraObject->transform().position(); }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* target = nullptr;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  Follow* follow = nullptr;
};

TEST_F(FollowTest, StartJumpsToTheScaledOffsetAndKeepsItAsTheOriginal) {
  target->transform().SetLocalScale({1.0f, 2.0f, 1.0f});
  // With no inertion the frame step covers none of the way, so only the start can have moved the
  // camera.
  follow->inertion = 0.0f;
  world.Frame(kDt);
  // Only the y scale is 2, yet all three parts of the offset double: (3, 2, 0) + (2, 8, -20).
  EXPECT_EQ(CameraAt(), glm::vec3(5.0f, 10.0f, -20.0f));
  EXPECT_EQ(follow->origOffset, glm::vec3(1.0f, 4.0f, -10.0f));
}

struct RateCase : testing_support::NamedCase {
  float inertion;
  float factor;  // the share of the remaining way covered in one frame of kDt
};

class FollowRate : public FollowTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FollowRate, EachLateStepCoversTheCappedShareOfTheWay) {
  follow->inertion = GetParam().inertion;
  world.Frame(kDt);
  // Read after the first frame, so the jump made at the start is not counted as part of the step
  // under test.
  const glm::vec3 from = CameraAt();
  const float sizeFrom = camera->orthographicSize;
  target->transform().SetLocalPosition({-7.0f, 6.0f, 1.0f});
  target->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  world.Frame(kDt);

  const float f = GetParam().factor;
  const glm::vec3 expected = from + (Goal() - from) * f;
  EXPECT_NEAR(CameraAt().x, expected.x, 1e-5f);
  EXPECT_NEAR(CameraAt().y, expected.y, 1e-5f);
  EXPECT_NEAR(CameraAt().z, expected.z, 1e-5f);
  // A target scale of 0.5 asks for a size of 5.4 whatever the camera began with: 5 here, 10.8 in
  // the scene test. Size and position move by the same share.
  EXPECT_NEAR(camera->orthographicSize, sizeFrom + (5.4f - sizeFrom) * f, 1e-5f);
  if (f == 0.0f) {
    EXPECT_EQ(CameraAt(), from);
    EXPECT_EQ(camera->orthographicSize, 5.0f);
  }
  // A full share must land exactly on the goal, with no rounding left over, hence the exact
  // comparisons.
  if (f == 1.0f) {
    EXPECT_EQ(CameraAt(), Goal());
    EXPECT_EQ(camera->orthographicSize, 5.4f);
  }
}

// The share is inertion times the frame time, held between 0 and 1: 2 * 0.25 = 0.5, 4 * 0.25 = 1,
// while 40 * 0.25 = 10 is cut to 1 and -3 * 0.25 is raised to 0. Without the cap a large inertion
// would overshoot the goal.
INSTANTIATE_TEST_SUITE_P(FollowRates, FollowRate,
                         ::testing::Values(RateCase{"NoInertion", 0.0f, 0.0f},
                                           RateCase{"NegativeInertion", -3.0f, 0.0f},
                                           RateCase{"HalfTheWay", 2.0f, 0.5f},
                                           RateCase{"AllTheWay", 4.0f, 1.0f},
                                           RateCase{"CappedAtAllTheWay", 40.0f, 1.0f}),
                         testing_support::CaseName{});

TEST_F(FollowTest, ADeeperTargetZoomsInAndShrinksTheOffset) {
  follow->inertion = 1.0f;
  world.Frame(kDt);
  target->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
  // Each frame covers a quarter of the way, so 0.75 of it remains. After 200 frames nothing but
  // rounding is left, which the tolerance allows for.
  Step(world, 200, kDt);
  EXPECT_NEAR(camera->orthographicSize, 5.4f, 1e-4f);
  EXPECT_NEAR(CameraAt().x, 3.5f, 1e-4f);
  EXPECT_NEAR(CameraAt().y, 4.0f, 1e-4f);
  EXPECT_NEAR(CameraAt().z, -5.0f, 1e-4f);
}

TEST_F(FollowTest, AnObjectWithoutCameraOnlyMoves) {
  engine::GameObject* cloud = world.CreateObject("Cloud");
  auto* glide = cloud->AddComponent<Follow>();
  glide->player = target->ref();
  glide->offset = {0.0f, 3.0f, 0.0f};
  // Large enough to reach the cap, so the object arrives in a single frame at (8, 1, 0) + (0, 3,
  // 0).
  glide->inertion = 100.0f;
  world.Frame(kDt);
  target->transform().SetLocalPosition({8.0f, 1.0f, 0.0f});
  world.Frame(kDt);
  EXPECT_EQ(cloud->transform().position(), glm::vec3(8.0f, 4.0f, 0.0f));
  // Following must not add a camera to an object that has none.
  EXPECT_EQ(cloud->GetComponent<engine::Camera>(), nullptr);
}

TEST_F(FollowTest, TheCeilingHoldsYWhileXStillFollows) {
  follow->inertion = 100.0f;
  world.Frame(kDt);
  // The goal's y would be 20 + 4 = 24 and is held at 3, while x still reaches 11 + 1 = 12.
  follow->TopBorder(3.0f);
  target->transform().SetLocalPosition({11.0f, 20.0f, 0.0f});
  world.Frame(kDt);
  EXPECT_EQ(CameraAt(), glm::vec3(12.0f, 3.0f, -10.0f));
}

TEST_F(FollowTest, SetTargetSwitchesAndAnEmptyTargetHoldsStill) {
  engine::GameObject* other = world.CreateObject("Other");
  other->transform().SetLocalPosition({-4.0f, 0.0f, 0.0f});
  follow->inertion = 2.0f;
  world.Frame(kDt);
  follow->SetTarget(other);
  // At the earlier inertion of 2 the camera would get only halfway to the new goal, (-4, 0, 0) +
  // (1, 4, -10); now one frame is enough.
  follow->SetInertion(100.0f);
  world.Frame(kDt);
  EXPECT_EQ(CameraAt(), glm::vec3(-3.0f, 4.0f, -10.0f));

  // A null target is allowed and means stay: neither the position nor the zoom changes in the
  // frames that follow.
  follow->SetTarget(nullptr);
  const float size = camera->orthographicSize;
  Step(world, 3, kDt);
  EXPECT_EQ(CameraAt(), glm::vec3(-3.0f, 4.0f, -10.0f));
  EXPECT_EQ(camera->orthographicSize, size);
}

class FollowSoftness : public FollowTest, public ::testing::WithParamInterface<int> {};

// Replays the follow's draws on a copy of the world's generator: a shake that drew more or
// less than one displacement per period would fall out of step.
TEST_P(FollowSoftness, TheShakeRedrawsTheOffsetEveryPeriodAndFollowsIt) {
  follow->distortionAmplitude = 0.5f;
  follow->distortionSoftness = GetParam();
  // The cap is reached at this inertion, so the camera sits on Goal() after each frame and shows
  // the shaken offset without lag.
  follow->inertion = 100.0f;
  world.Frame(kDt);
  // A softness below 1 acts as a period of one frame.
  const int period = std::max(GetParam(), 1);
  const glm::vec3 orig = follow->origOffset;

  // Copied after the start and before the shake, so both generators stand at the same point of the
  // sequence. Drawing from the copy does not advance the world's own.
  engine::Random mirror = world.random();
  auto next = [&] {
    // The order matters: x takes the first number and y the second. Each displacement is added to
    // the original offset rather than to the last one, so the shake cannot drift away, and z is
    // left alone.
    const float dx = mirror.Range(-0.5f, 0.5f);
    const float dy = mirror.Range(-0.5f, 0.5f);
    return glm::vec3(orig.x + dx, orig.y + dy, orig.z);
  };
  glm::vec3 expected = next();
  follow->Distortion(true);
  EXPECT_TRUE(follow->shaking());
  EXPECT_EQ(follow->offset, expected);  // at once

  for (int frame = 1; frame <= 3 * period; ++frame) {
    world.Frame(kDt);
    // With a period of 3 the offset changes in frames 3, 6 and 9 and holds its value in between.
    if (frame % period == 0) expected = next();
    ASSERT_EQ(follow->offset, expected) << "frame " << frame;
    // The camera matches the new offset in the same frame, so the redraw has to come before the
    // follow step.
    ASSERT_EQ(CameraAt(), Goal()) << "frame " << frame;
  }
  EXPECT_LE(std::abs(follow->offset.x - orig.x), 0.5f);
  EXPECT_LE(std::abs(follow->offset.y - orig.y), 0.5f);

  follow->Distortion(true);  // already shaking: nothing changes
  EXPECT_EQ(follow->offset, expected);

  follow->Distortion(false);
  EXPECT_FALSE(follow->shaking());
  EXPECT_EQ(follow->offset, orig);
  // Two further periods show that no redraw is still waiting after the stop.
  Step(world, 2 * period, kDt);
  EXPECT_EQ(follow->offset, orig);
  EXPECT_EQ(CameraAt(), Goal());
}

INSTANTIATE_TEST_SUITE_P(FollowPeriods, FollowSoftness, ::testing::Values(-2, 0, 1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           if (info.param < 0) return std::string("NegativeSoftness");
                           if (info.param == 0) return std::string("NoSoftness");
                           if (info.param == 1) return std::string("EveryFrame");
                           return "Every" + std::to_string(info.param) + "Frames";
                         });

TEST_F(FollowTest, StoppingWithoutAShakeChangesNothing) {
  world.Frame(kDt);
  // The offset now differs from origOffset, so a stop that restored the original without a shake
  // running would overwrite this value.
  follow->offset = {0.0f, 1.0f, 0.0f};  // set by a designer list, not a shake
  follow->Distortion(false);
  EXPECT_EQ(follow->offset, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(FollowTest, TimedShakesOverlapIntoOneEndedByTheFirstTimer) {
  follow->distortionAmplitude = 1.0f;
  world.Frame(kDt);
  const glm::vec3 orig = follow->origOffset;
  engine::Random mirror = world.random();
  // One frame has already run, so this timer is due at 0.25 + 2 = 2.25 s.
  follow->DistortionByTime(2.0f);  // at 0.25 s
  const float firstDx = mirror.Range(-1.0f, 1.0f);
  mirror.Range(-1.0f, 1.0f);
  EXPECT_EQ(follow->offset.x, orig.x + firstDx);

  Step(world, 2, kDt);
  const glm::vec3 before = follow->offset;
  // The call still sets a timer of its own, due at 0.75 + 2 = 2.75 s, although it starts no shake.
  follow->DistortionByTime(2.0f);     // at 0.75 s, while the first shake runs
  EXPECT_EQ(follow->offset, before);  // no second shake started

  Step(world, 5, kDt);  // to 2.0 s
  EXPECT_TRUE(follow->shaking());
  world.Frame(kDt);  // 2.25 s: the first timer is due
  EXPECT_FALSE(follow->shaking());
  EXPECT_EQ(follow->offset, orig);
  // Ending the shake leaves the second timer pending; it is not cancelled along with the first.
  EXPECT_TRUE(follow->IsInvoking("StopDistortion"));

  Step(world, 2, kDt);  // 2.75 s: the second timer finds nothing to stop
  EXPECT_FALSE(follow->IsInvoking("StopDistortion"));
  EXPECT_FALSE(follow->shaking());
  EXPECT_EQ(follow->offset, orig);
}

// A level's camera as a scene has it, driven by name as designer lists and timed calls do.
TEST(FollowSceneTest, ALoadedCameraStartsOnItsTargetAndShakesByName) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir.path());
  ASSERT_EQ(world.LoadSceneText("Level", R"({"objects": [
      {"name": "Player", "position": [4, 1, 0], "scale": [1, 0.5, 1]},
      {"name": "Main Camera", "position": [0, 30, -50], "components": [
        {"type": "Camera", "fields": {"orthographicSize": 10.8}},
        {"type": "Follow", "fields": {"player": {"object": "Player"}, "offset": [0, 6, -10],
          "distortionAmplitude": 0.5, "inertion": 100, "topBorder": 3.5}}]}]})",
                                "Level.json"),
            std::nullopt);
  // The scaled goal is (4, 1, 0) + (0, 6, -10) * 0.5 = (4, 4, -5), and topBorder then lowers y
  // from 4 to 3.5.
  world.Frame(kDt);
  engine::GameObject* cameraObject = world.Find("Main Camera");
  auto* follow = cameraObject->GetComponent<Follow>();
  // Started on the goal, then held under the ceiling by the first late step.
  EXPECT_EQ(cameraObject->transform().position(), glm::vec3(4.0f, 3.5f, -5.0f));
  EXPECT_NEAR(cameraObject->GetComponent<engine::Camera>()->orthographicSize, 5.4f, 1e-5f);

  // Both calls are made at 0.25 s and last one second, so the four frames below bring the clock to
  // their end at 1.25 s.
  testing_support::CallByName(*follow, "DistortionByTime", engine::Value(1.0));
  testing_support::CallByName(*follow, "DistortionByTime", engine::Value(1.0));
  EXPECT_TRUE(follow->shaking());
  Step(world, 4, kDt);  // 1.25 s: the first timed call has stopped the shake
  EXPECT_FALSE(follow->shaking());
  EXPECT_EQ(follow->offset, glm::vec3(0.0f, 6.0f, -10.0f));
  // Started without a duration, this shake runs until the call to StopDistortion by name.
  testing_support::CallByName(*follow, "Distortion", engine::Value(true));
  EXPECT_TRUE(follow->shaking());
  testing_support::CallByName(*follow, "StopDistortion");
  EXPECT_FALSE(follow->shaking());
  EXPECT_FALSE(world.log().Contains("error"));
}

}  // namespace
