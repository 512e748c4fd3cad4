/*
 * Drives MovingObject through whole moves in fixed frames and compares the crate's position, scale
 * and rotation with those of its poses. Load sets up the crate and three poses; a test then picks
 * a pose with SetPositionIndex or jumps with Teleport, steps some frames and checks where the
 * crate is. A move blends from the state in which it began to the pose, the curve giving the share
 * of the way and speed the length in seconds. The scheduler's routine count tells whether a move
 * is still running.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "game/level/MovingObject.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::MovingObject;
using testing_support::CallByName;

namespace {

// Sixteen frames a second add up exactly.
constexpr float kDt = 0.0625f;

// A crate at (4, 4) and three poses: the origin, right of it (grown and turned left) and above
// it (stretched and turned right).
std::string CrateScene(const std::string& curve, float speed) {
  // Doubled braces come out of fmt::format as single ones. The curve goes in without quotes
  // because it is itself a JSON array.
  return fmt::format(R"({{"objects": [
    {{"name": "Poses", "children": [
       {{"name": "P0"}},
       {{"name": "P1", "position": [8, 0, 0], "scale": 2, "rotation": 90}},
       {{"name": "P2", "position": [0, 8, 0], "scale": [1, 3, 1], "rotation": -90}}]}},
    {{"name": "Crate", "position": [4, 4, 0], "components": [{{"type": "MovingObject", "fields": {{
       "curve": {}, "speed": {},
       "positions": [{{"object": "Poses/P0"}}, {{"object": "Poses/P1"}}, {{"object": "Poses/P2"}}]
    }}}}]}}]}})",
                     curve, speed);
}

constexpr const char* kLinear = "[[0, 0], [1, 1]]";

// The angle about z in degrees, positive for a left turn and negative for a right one.
float Turn(const engine::Transform& t) {
  return glm::degrees(glm::roll(t.rotation()));
}

class MovingObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // Must come first in a test that uses crate, which is null until then. The one frame starts the
  // crate's move to pose 0 but does not yet shift it, so later steps count from (4, 4).
  void Load(const std::string& curve = kLinear, float speed = 1.0f) {
    ASSERT_EQ(world.LoadSceneText("Crates", CrateScene(curve, speed), "Crates.json"), std::nullopt);
    crate = world.Find("Crate")->GetComponent<MovingObject>();
    world.Frame(kDt);
  }
  engine::Transform& Crate() const { return crate->transform(); }
  engine::Transform& Pose(int i) const { return world.Find(fmt::format("P{}", i))->transform(); }
  void ExpectAt(const glm::vec3& expected, float tolerance = 1e-5f) const {
    const glm::vec3 p = Crate().position();
    EXPECT_NEAR(p.x, expected.x, tolerance);
    EXPECT_NEAR(p.y, expected.y, tolerance);
    EXPECT_NEAR(p.z, expected.z, tolerance);
  }
  // Compared exactly, without a tolerance: a finished move must leave the pose's own values, not a
  // blend that comes close to them.
  void ExpectExactlyAtPose(int i) const {
    EXPECT_EQ(Crate().position(), Pose(i).position());
    EXPECT_EQ(Crate().localScale(), Pose(i).localScale());
    EXPECT_EQ(Crate().rotation(), Pose(i).rotation());
  }
  void Step(int frames) { testing_support::Step(world, frames, kDt); }

  testing_support::TempDir dir;
  engine::World world;
  MovingObject* crate = nullptr;
};

TEST_F(MovingObjectTest, StartsOffTowardTheFirstPose) {
  Load();
  EXPECT_EQ(crate->curPos, 0);
  ExpectAt({4, 4, 0});
  Step(8);
  ExpectAt({2, 2, 0});
  Step(8);
  ExpectExactlyAtPose(0);
}

struct GlideCase : testing_support::NamedCase {
  const char* curve;
  float speed;
  // The speed divided by kDt, so 1 s gives 16 frames. It must divide by four, since the test stops
  // at each quarter.
  int frames;                                // of the whole move
  float atQuarter, atHalf, atThreeQuarters;  // share of the way, clamped to 0..1
};

class MovingObjectGlideTest : public MovingObjectTest,
                              public ::testing::WithParamInterface<GlideCase> {};

// From (4, 4), scale 1, unturned, to P1 at (8, 0), scale 2, turned 90 degrees.
TEST_P(MovingObjectGlideTest, GlidesAlongItsCurveForSpeedSeconds) {
  const GlideCase& c = GetParam();
  Load(c.curve, c.speed);
  // This replaces the move to pose 0 that began in Load. The crate has not left (4, 4) yet, so
  // that is where the new move starts.
  CallByName(*crate, "SetPositionIndex", 1);
  EXPECT_EQ(crate->curPos, 1);
  for (const auto& [quarters, share] :
       {std::pair{1, c.atQuarter}, {2, c.atHalf}, {3, c.atThreeQuarters}}) {
    SCOPED_TRACE(quarters);
    Step(c.frames / 4);
    ExpectAt(glm::vec3(4, 4, 0) + glm::vec3(4, -4, 0) * share);
    EXPECT_NEAR(Crate().localScale().x, 1.0f + share, 1e-5f);
    const glm::quat turn = engine::Transform::Nlerp({1, 0, 0, 0}, Pose(1).rotation(), share);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(Crate().rotation(), turn)), 1.0f, 1e-6f);
  }
  Step(c.frames / 4 - 1);
  // One frame before the end a single routine is left, which also shows that the replaced move is
  // no longer running.
  EXPECT_EQ(world.scheduler().RoutineCount(), 1u);
  Step(1);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
  ExpectExactlyAtPose(1);
}

// The overshooting curve reads 1, 2 and 1.5 at the quarters, all held to 1. The undershooting one
// reads -0.5, 0 and 0.5, of which only the first is raised to 0.
INSTANTIATE_TEST_SUITE_P(
    Curves, MovingObjectGlideTest,
    ::testing::Values(
        GlideCase{"Linear", kLinear, 1.0f, 16, 0.25f, 0.5f, 0.75f},
        GlideCase{"LinearInTwoSeconds", kLinear, 2.0f, 32, 0.25f, 0.5f, 0.75f},
        GlideCase{"OvershootIsClamped", "[[0, 0], [0.5, 2], [1, 1]]", 1.0f, 16, 1.0f, 1.0f, 1.0f},
        GlideCase{"UndershootIsClamped", "[[0, -1], [1, 1]]", 1.0f, 16, 0.0f, 0.0f, 0.5f}),
    testing_support::CaseName{});

TEST_F(MovingObjectTest, TurnsTheShortWayInBetween) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(8);
  EXPECT_NEAR(Turn(Crate()), 45.0f, 1e-3f);
  EXPECT_NEAR(glm::length(Crate().rotation()), 1.0f, 1e-6f);
}

TEST_F(MovingObjectTest, ReTargetedMidMoveItTurnsFromWhereItIsAndTakesAWholeMoveAgain) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(8);
  ExpectAt({6, 2, 0});
  CallByName(*crate, "SetPositionIndex", 2);
  EXPECT_EQ(crate->curPos, 2);
  ExpectAt({6, 2, 0});
  // Eight of sixteen frames cover half the way from (6, 2) to (0, 8), which is (3, 5). The turn
  // goes from 45 to -90 degrees, so half of it is -22.5.
  Step(8);
  ExpectAt({3, 5, 0});
  EXPECT_NEAR(Crate().localScale().y, (1.5f + 3.0f) / 2.0f, 1e-5f);
  EXPECT_NEAR(Turn(Crate()), -22.5f, 1e-3f);
  Step(7);
  EXPECT_NE(Crate().position(), Pose(2).position());
  Step(1);
  ExpectExactlyAtPose(2);
}

TEST_F(MovingObjectTest, APoseThatMovesIsFollowedToItsNewPlace) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(8);
  // The pose is read again during the move while the starting point stays fixed. After 12 of 16
  // frames x is 4 + 0.75 * 4 = 7.
  Pose(1).SetLocalPosition({8, 4, 0});
  Step(4);
  ExpectAt({7, 4, 0});  // three quarters of the way from (4, 4) to (8, 4)
  Step(4);
  ExpectExactlyAtPose(1);
}

TEST_F(MovingObjectTest, TeleportJumpsToThePoseOfAnyObjectAndAbandonsTheMove) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(4);
  CallByName(*crate, "Teleport", world.Find("P2")->ref());
  ExpectExactlyAtPose(2);
  // Teleport takes an object, not an index, so curPos keeps the last chosen pose.
  EXPECT_EQ(crate->curPos, 1);
  // The old move had 12 frames left; 20 are enough to show it if it were still running.
  Step(20);
  ExpectExactlyAtPose(2);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

TEST_F(MovingObjectTest, SwitchedOnAgainItMovesOnFromWhereItWasStopped) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(8);
  crate->gameObject().SetActive(false);
  Step(8);
  crate->gameObject().SetActive(true);
  ExpectAt({6, 2, 0});
  // Being switched on begins a whole new move from (6, 2), so eight frames reach only (7, 1). A
  // resumed old move would have arrived at (8, 0) by now.
  Step(8);
  ExpectAt({7, 1, 0});
  Step(8);
  ExpectExactlyAtPose(1);
}

// An index with no pose is ignored with a line in the log; the move under way goes on.
TEST_F(MovingObjectTest, AnIndexWithoutAPoseChangesNothing) {
  Load();
  CallByName(*crate, "SetPositionIndex", 1);
  Step(8);
  // The nearest indices on either side of the valid range 0 to 2.
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    CallByName(*crate, "SetPositionIndex", index);
    EXPECT_EQ(crate->curPos, 1);
    EXPECT_TRUE(world.log().Contains(
        fmt::format("MovingObject on 'Crate': there is no pose {} (it has 3)", index)));
  }
  Step(8);
  ExpectExactlyAtPose(1);
}

TEST_F(MovingObjectTest, OneMadeWithoutPosesStandsStill) {
  GameObject* o = world.CreateObject("Cart");
  o->transform().SetLocalPosition({1, 2, 3});
  o->AddComponent<MovingObject>();
  Step(4);
  EXPECT_EQ(o->transform().position(), glm::vec3(1, 2, 3));
  // The start asks for pose 0 even with an empty list, and is turned down in the same way as a bad
  // index.
  EXPECT_TRUE(world.log().Contains("MovingObject on 'Cart': there is no pose 0 (it has 0)"));
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

}  // namespace
