/*
 * Checks how a border zone sets the two block flags on the player's controller when the player
 * enters, leaves, or the border is deactivated. The fixture places a still player far away and a
 * zone around the origin, and a test moves the player by setting its position and then steps the
 * world. The step is what makes the physics report the enter or exit, so flags and the border's
 * current object are read only after it.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Border.h"
#include "game/player/PlayerController.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::BoxCollider;
using engine::GameObject;
using game::Border;
using game::PlayerController;

namespace {

// Far outside the zone, which spans -1 to 1 on x, so moving here counts as leaving.
constexpr float kFar = -50.0f;

// A border with a 2x2 zone at x = 0 and a player far to its left.
class BorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    player = MakeWalker("Player");
    controller = player->AddComponent<PlayerController>();
    // Only its block flags take part here.
    controller->SetEnabled(false);
    GameObject* wall = world.CreateObject("Border");
    wall->AddComponent<BoxCollider>()->SetSize(glm::vec3(2.0f));
    border = wall->AddComponent<Border>();
    // Settles the starting state with the player outside, so that a later move into the zone is
    // seen as a new enter.
    Step();
  }

  GameObject* MakeWalker(const std::string& name) {
    GameObject* o = world.CreateObject(name);
    o->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
    o->AddComponent<engine::Rigidbody>();
    // Placed before the first step; at the origin it would start inside the zone.
    MoveTo(o, kFar);
    return o;
  }
  static void MoveTo(GameObject* o, float x) { o->transform().SetPosition({x, 0.0f, 0.0f}); }
  void Step(int frames = 1) { testing_support::Step(world, frames, 0.02f); }
  bool Left() const { return controller->blockLeftMovement; }
  bool Right() const { return controller->blockRightMovement; }

  testing_support::TempDir dir;
  engine::World world;
  GameObject* player = nullptr;
  PlayerController* controller = nullptr;
  Border* border = nullptr;
};

struct SideCase : testing_support::NamedCase {
  float playerX;
  bool left, right;
};

class BorderSide : public BorderTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(BorderSide, BlocksTheWayPastItAndLeavingFreesBoth) {
  const SideCase& c = GetParam();
  MoveTo(player, c.playerX);
  Step();
  // The player's box is 0.5 wide, so at x = 0.5 it covers 0.25 to 0.75, well inside the zone. The
  // border then lies to its left and leftward movement is blocked.
  EXPECT_EQ(border->cur.get(), player);
  EXPECT_EQ(Left(), c.left);
  EXPECT_EQ(Right(), c.right);

  // Both flags are raised by hand because entering sets just one. If leaving cleared only the flag
  // that this side had set, the other would stay true and be noticed below.
  controller->blockLeftMovement = controller->blockRightMovement = true;
  MoveTo(player, kFar);
  Step();
  EXPECT_FALSE(border->cur);
  EXPECT_FALSE(Left());
  EXPECT_FALSE(Right());
}

INSTANTIATE_TEST_SUITE_P(Sides, BorderSide,
                         ::testing::Values(SideCase{"BorderOnTheLeft", 0.5f, true, false},
                                           SideCase{"BorderOnTheRight", -0.5f, false, true},
                                           // level with it: blocks rightward
                                           SideCase{"LevelWithTheBorder", 0.0f, false, true}),
                         testing_support::CaseName{});

TEST_F(BorderTest, OnlyTheObjectNamedPlayerCounts) {
  // The tag is set to the expected word while the name is changed, so a border that matched by tag
  // would fail here.
  player->SetName("Hero");
  player->SetTag("Player");
  MoveTo(player, 0.5f);
  Step();
  EXPECT_FALSE(border->cur);
  EXPECT_FALSE(Left());
  EXPECT_FALSE(Right());
}

TEST_F(BorderTest, DeactivateFreesThePlayerAndSwitchesTheZoneOff) {
  MoveTo(player, 0.5f);
  Step();
  ASSERT_TRUE(Left());
  border->Deactivate();
  EXPECT_FALSE(Left());
  EXPECT_FALSE(Right());
  // Deactivating clears the flags but keeps the reference to the player, who has not left the
  // zone.
  EXPECT_EQ(border->cur.get(), player);
  EXPECT_FALSE(border->GetComponent<BoxCollider>()->enabled());

  // The zone is off: stepping back through it blocks nothing.
  MoveTo(player, kFar);
  Step();
  MoveTo(player, 0.5f);
  Step();
  EXPECT_FALSE(Left());
  EXPECT_FALSE(Right());
}

}  // namespace
