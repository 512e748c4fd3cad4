/*
 * Checks what using a toilet does to the level at once, how the delayed achievement keeps time,
 * how far a failed use gets, and whether a second toilet works after the first. Most checks follow
 * Activate directly, before the bar's first frame, which separates the toilet's own work from the
 * bar's. Sit finds the running bar by name, so an earlier bar has to be gone before the next use.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/player/Toilet.h"
#include "tests/game/player/ToiletLevel.h"
#include "tests/support/StepUntil.h"

using game::GameManager;
using game::Toilet;
using game::ToiletBar;
using toilet_test::kDt;
using toilet_test::kRunningBar;

namespace {

using Goals = GameManager::Data::Goals;

class ToiletTest : public toilet_test::ToiletLevel {
 protected:
  // Frames until the running bar has gone; the cursor sinks out on its own.
  void WaitUntilUp() {
    // The cursor needs 27 frames to sink from 1 past −2.35, so 200 frames are a generous limit.
    testing_support::StepUntil(
        world, [this] { return !world.Find(kRunningBar); }, 200 * kDt, kDt);
    ASSERT_EQ(world.Find(kRunningBar), nullptr);
  }

  engine::SpriteRenderer& Sprite(const Toilet& t) const {
    return *t.gameObject().GetComponent<engine::SpriteRenderer>();
  }
};

TEST_F(ToiletTest, UseSeatsTheCharacterMarksTheGoalAndShowsTheBar) {
  // A tilt on the template shows that the copy takes over its rotation.
  barTemplate->transform().SetLocalRotation(engine::Transform::ZRotation(15.0f));
  const glm::vec3 seat = toilet->anchor->transform().position();

  ToiletBar& bar = Sit(*toilet);

  // The fixture's toilet has goal number 2, counted from 0, so the third flag is set.
  EXPECT_EQ(GameManager::instance(world)->data.curGoals, (Goals{false, false, true, false, false}));
  EXPECT_FALSE(Sprite(*toilet).enabled());
  EXPECT_EQ(player->transform().position(), seat);
  EXPECT_TRUE(animator->GetBool("poop"));
  EXPECT_TRUE(countdown->freeze);
  EXPECT_TRUE(toilet->zone->activeSelf());

  EXPECT_TRUE(bar.gameObject().activeInHierarchy());
  // No frame has run yet, so the bar is still at the seat itself, without its offset.
  EXPECT_EQ(bar.transform().position(), seat);
  EXPECT_EQ(bar.transform().rotation(), barTemplate->transform().rotation());
  EXPECT_EQ(bar.backup, standing);
  EXPECT_EQ(bar.zone.get(), toilet->zone.get());
  EXPECT_FALSE(barTemplate->activeSelf());

  // The camera now looks at a stand point above the toilet, at the character's height and scale.
  engine::GameObject* stand = follow->player.get();
  ASSERT_NE(stand, nullptr);
  EXPECT_NE(stand, player);
  EXPECT_EQ(stand->transform().localScale(), glm::vec3(0.5f));
  // Only x comes from the seat; y and z stay the character's, giving (4.25, 1, 0.5).
  EXPECT_EQ(stand->transform().position(), glm::vec3(seat.x, standing.y, standing.z));
  EXPECT_FALSE(ToiletErrors());
}

TEST_F(ToiletTest, AchievementComesAfterEightSecondsOfGameTime) {
  Sit(*toilet);
  // 63 frames make 7.875 s, so the routine must still be waiting; the 64th completes 8 s.
  for (int frame = 1; frame < 64; ++frame) world.Frame(kDt);
  EXPECT_TRUE(world.scheduler().HasRoutines(*toilet));
  world.Frame(kDt);
  EXPECT_FALSE(world.scheduler().HasRoutines(*toilet));
}

TEST_F(ToiletTest, AchievementWaitsWhileTheGameStands) {
  Sit(*toilet);
  // The 100 frames would last 12.5 s, but at scale 0 no game time passes.
  world.clock().timeScale = 0.0f;
  for (int frame = 0; frame < 100; ++frame) world.Frame(kDt);
  EXPECT_TRUE(world.scheduler().HasRoutines(*toilet));
}

TEST_F(ToiletTest, WithoutTheCameraNothingHappens) {
  // A deactivated camera counts as missing, and the failure comes before the level is changed.
  world.Find("Main Camera")->SetActive(false);

  EXPECT_THROW(toilet->Activate(), std::runtime_error);

  EXPECT_EQ(world.Find(kRunningBar), nullptr);
  EXPECT_EQ(player->transform().position(), standing);
  EXPECT_FALSE(GameManager::instance(world)->data.curGoals[2]);
  EXPECT_TRUE(Sprite(*toilet).enabled());
}

TEST_F(ToiletTest, GoalOutOfRangeStopsBeforeTheSpriteIsHidden) {
  // The goals are five flags, 0 to 4, so 5 is the first number out of range.
  toilet->goalNumber = 5;

  EXPECT_THROW(toilet->Activate(), std::runtime_error);

  // What came before the goal has happened; nothing after it.
  EXPECT_NE(world.Find(kRunningBar), nullptr);
  EXPECT_TRUE(toilet->zone->activeSelf());
  EXPECT_EQ(GameManager::instance(world)->data.curGoals, Goals{});
  EXPECT_TRUE(Sprite(*toilet).enabled());
  EXPECT_FALSE(world.scheduler().HasRoutines(*toilet));
}

TEST_F(ToiletTest, AfterGettingUpAnotherToiletCanBeUsed) {
  Toilet* second = MakeToilet("Second toilet", {20.0f, 0.0f, 0.0f}, 4);
  // Gives the new toilet a first frame before use, as SetUp does for the first one.
  world.Frame(kDt);

  Sit(*toilet);
  WaitUntilUp();
  ASSERT_FALSE(countdown->freeze);

  ToiletBar& bar = Sit(*second);
  // The controller is frozen by the bar's start, which needs this frame.
  world.Frame(kDt);

  EXPECT_EQ(GameManager::instance(world)->data.curGoals, (Goals{false, false, true, false, true}));
  // The first use moved the character to the seat, so this also shows that getting up had put it
  // back.
  EXPECT_EQ(bar.backup, standing);
  EXPECT_EQ(player->transform().position(), second->anchor->transform().position());
  EXPECT_TRUE(countdown->freeze);
  EXPECT_TRUE(controller->freeze);
  EXPECT_TRUE(animator->GetBool("poop"));
  EXPECT_FALSE(ToiletErrors());
}

}  // namespace
