#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "game/player/Stairs.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::Stairs;
using testing_support::CallByName;

namespace {

using testing_support::kDt;

// A flight from (0, 0, 0) up to (10, 5, 1) inside a wide, deep zone, with two more objects that
// could serve as ends; the player and a cat stand in the zone, far left of the flight.
constexpr const char* kScene = R"({"objects": [
  {"name": "Flight", "components": [
     {"type": "BoxCollider", "fields": {"size": [40, 30, 10]}},
     {"type": "Stairs", "fields": {"leftStair": {"object": "Flight/Bottom"},
                                   "rightStair": {"object": "Flight/Top"}}}],
   "children": [{"name": "Bottom"}, {"name": "Top", "position": [10, 5, 1]},
                {"name": "Roof", "position": [10, 10, 0]}, {"name": "Pole", "position": [0, 8, 0]}]},
  {"name": "Player", "position": [-15, 0, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Rigidbody"}]},
  {"name": "Cat", "position": [-15, 5, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Rigidbody"}]}]})";

class StairsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    ASSERT_EQ(world.LoadSceneText("Stairs", kScene, "Stairs.json"), std::nullopt);
    stairs = world.Find("Flight")->GetComponent<Stairs>();
    player = world.Find("Player");
    world.Frame(kDt);
    ASSERT_EQ(player->transform().position(), glm::vec3(-15, 0, 0));
  }

  // Puts an object that already stands in the zone at a place and gives the zone one physics
  // step to answer.
  glm::vec3 StandAt(GameObject* o, const glm::vec3& p) {
    o->transform().SetPosition(p);
    world.Frame(kDt);
    return o->transform().position();
  }
  static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << "axis " << i;
  }

  testing_support::TempDir dir;
  engine::World world;
  Stairs* stairs = nullptr;
  GameObject* player = nullptr;
};

struct PlaceCase : testing_support::NamedCase {
  glm::vec3 from;
  glm::vec3 to;
};

class StairsPlaceTest : public StairsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(StairsPlaceTest, PutsThePlayerOnTheLineBetweenTheEndsOrAtTheHeightOfTheEndPassed) {
  ExpectNear(StandAt(player, GetParam().from), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Places, StairsPlaceTest,
                         ::testing::Values(PlaceCase{"OnTheFlight", {4, 7, 0.25f}, {4, 2, 0.4f}},
                                           PlaceCase{"AtTheBottom", {0, 3, 0.25f}, {0, 0, 0}},
                                           PlaceCase{"AtTheTop", {10, 0, 0.25f}, {10, 5, 1}},
                                           PlaceCase{
                                               "PastTheBottom", {-1, 3, 0.25f}, {-1, 0, 0.25f}},
                                           PlaceCase{"PastTheTop", {12, 0, 0.25f}, {12, 5, 0.25f}}),
                         testing_support::CaseName{});

TEST_F(StairsTest, APlayerWalkingAcrossClimbsAndStaysAtTheTop) {
  StandAt(player, {-3, 0, 0});
  for (float x = -3.0f; x <= 13.0f; x += 0.5f) {
    SCOPED_TRACE(x);
    const glm::vec3 p = player->transform().position();
    const glm::vec3 now = StandAt(player, {x, p.y, p.z});
    const float y = x < 0 ? 0 : x > 10 ? 5 : x / 2;
    EXPECT_NEAR(now.y, y, 1e-5f);
  }
}

TEST_F(StairsTest, OthersInTheZoneAreNotMoved) {
  ExpectNear(StandAt(world.Find("Cat"), {4, 7, 0.25f}), {4, 7, 0.25f});
}

TEST_F(StairsTest, NewEndsGiveANewLine) {
  CallByName(*stairs, "SetRightStair", world.Find("Roof")->ref());
  ExpectNear(StandAt(player, {4, 0, 0}), {4, 4, 0});
  CallByName(*stairs, "SetLeftStair", world.Find("Pole")->ref());
  ExpectNear(StandAt(player, {4, 0, 0}), {4, 8.8f, 0});
}

// Ends that come to share an x at run time give no line: the player level with them stays where
// it is, and on either side takes that side's height as before.
TEST_F(StairsTest, EndsThatComeToShareAnXLeaveAPlayerLevelWithThemAlone) {
  CallByName(*stairs, "SetRightStair", world.Find("Pole")->ref());
  ExpectNear(StandAt(player, {0, 3, 0.25f}), {0, 3, 0.25f});
  ExpectNear(StandAt(player, {-1, 3, 0.25f}), {-1, 0, 0.25f});
  ExpectNear(StandAt(player, {1, 3, 0.25f}), {1, 8, 0.25f});
  for (const std::string& line : world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

}  // namespace
