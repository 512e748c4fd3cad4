#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/core/ClockStop.h"
#include "game/player/ToiletBar.h"
#include "tests/game/player/ToiletLevel.h"
#include "tests/support/StepUntil.h"

using game::SimpleTrigger;
using game::ToiletBar;
using toilet_test::kDt;

namespace {

// The fixture's template sinks by 1 per second and jumps by 1 per press, so a plain frame of kDt
// moves the cursor by 0.125.
class ToiletBarTest : public toilet_test::ToiletLevel {
 protected:
  // Uses the toilet and runs the frame in which the bar starts.
  ToiletBar& StartBar() {
    ToiletBar& bar = Sit(*toilet);
    world.Frame(kDt);
    return bar;
  }

  // Nothing here empties this log, so its size counts from the building of the level. A further
  // sound source in the fixture would shift the expected numbers.
  const engine::Ring<engine::SoundStart>& Starts() {
    return world.Service<engine::Audio>().soundStarts();
  }

  // The gut and the shown speed belong to the character, so both can still be read after the bar
  // is gone.
  float Gut() const { return controller->curPoopValue; }
  float SpeedShown() const { return animator->GetFloat("speed"); }
};

TEST_F(ToiletBarTest, StartPlacesTheBarBesideTheCharacterAndFreezesIt) {
  const glm::vec3 seat = toilet->anchor->transform().position();
  ToiletBar& bar = StartBar();

  EXPECT_EQ(bar.player.get(), player);
  EXPECT_EQ(bar.bar.get(), bar.gameObject().FindChild("Шкала_1"));
  EXPECT_EQ(bar.cursor.get(), bar.gameObject().FindChild("Шкала_2"));
  // The scale equals the character's 0.5, which turns the template's offset of 2 into 1 in the
  // world.
  EXPECT_EQ(bar.transform().localScale(), glm::vec3(0.5f));
  // The offset counts in the bar's own scale.
  EXPECT_EQ(bar.transform().position(), seat + glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(controller->freeze);
  EXPECT_EQ(bar.timeFromEnable, world.clock().time());
  EXPECT_FALSE(ToiletErrors());
}

TEST_F(ToiletBarTest, CursorSinksBySpeedAndJumpsBySenseInItsOwnScale) {
  ToiletBar& bar = StartBar();
  // The first frame step already ran: 1 − 0.125.
  EXPECT_EQ(CursorY(bar), 0.875f);
  const float worldBefore = bar.cursor->transform().position().y;

  // The jump and the sinking share one frame: 0.875 + 1 − 0.125 = 1.75. Under the bar's scale of
  // 0.5 the rise of 0.875 is 0.4375 in the world.
  FrameWithPress();
  EXPECT_EQ(CursorY(bar), 0.875f + 1.0f - 0.125f);
  EXPECT_EQ(bar.cursor->transform().position().y, worldBefore + 0.5f * (1.0f - 0.125f));

  world.Frame(kDt);
  EXPECT_EQ(CursorY(bar), 1.625f);
}

// Behind the pause panel the cursor stands, and a press does not lift it either; once the clock
// runs again, presses lift it as before.
TEST_F(ToiletBarTest, APressWhileTheClockStandsLiftsNothing) {
  ToiletBar& bar = StartBar();
  auto& panel = *world.CreateObject("Panel")->AddComponent<testing_support::Recorder>();
  game::ClockStop::Of(world).Stop(panel);
  const float y = CursorY(bar);
  FrameWithPress();
  world.Frame(kDt);
  EXPECT_EQ(CursorY(bar), y);

  game::ClockStop::Of(world).Release(panel);
  FrameWithPress();
  EXPECT_EQ(CursorY(bar), y + 1.0f - 0.125f);
}

// Emptying rate by the cursor's height, with the cursor held still (speed 0) and an
// efficiency of 2: the higher, the faster, and the edges of the scale are not cut off.
TEST_F(ToiletBarTest, EmptyingRateFollowsTheCursorHeight) {
  // The running bar is a copy, so the template has to be changed before StartBar.
  templateBar->speed = 0.0f;
  templateBar->poopEfficiency = 2.0f;
  ToiletBar& bar = StartBar();
  const float border = bar.border;
  ASSERT_EQ(border, 2.35f);

  struct Case {
    const char* what;
    float height;
    float factor;
    float heightAfter;
    float depthAfter;
  };
  // Half-height is 1.175, and a height exactly on a step takes the lower factor: 1.175 gives 1.5,
  // and 0 gives 1. The factors add up to 12, so the rows take 12 × 2 × 0.125 = 3 from a gut that
  // starts at 10 and none of them runs on an empty one.
  const Case cases[] = {
      {"above the top: clamped", 3.0f, 2.0f, border, -0.01f},
      {"exactly at the top: not clamped", border, 2.0f, border, 0.0f},
      {"upper half", 1.5f, 2.0f, 1.5f, 0.0f},
      {"exactly half-height", border / 2.0f, 1.5f, border / 2.0f, 0.0f},
      {"between middle and half-height", 0.5f, 1.5f, 0.5f, 0.0f},
      {"exactly the middle", 0.0f, 1.0f, 0.0f, 0.0f},
      {"lower half", -1.0f, 1.0f, -1.0f, 0.0f},
      {"exactly at the bottom: goes on", -border, 1.0f, -border, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar.cursor->transform().SetLocalPosition({0.0f, c.height, 0.0f});
    const float before = Gut();

    world.Frame(kDt);

    EXPECT_FLOAT_EQ(before - Gut(), c.factor * 2.0f * kDt);
    EXPECT_EQ(bar.cursor->transform().localPosition(),
              glm::vec3(0.0f, c.heightAfter, c.depthAfter));
    // Maps −border to border onto 0 to 1, using the height after clamping: 0.5 shows 2.85 / 4.7,
    // about 0.61.
    EXPECT_FLOAT_EQ(SpeedShown(), (c.heightAfter + border) / (2.0f * border));
    EXPECT_TRUE(animator->GetBool("poop"));
  }
  EXPECT_FALSE(ToiletErrors());
}

TEST_F(ToiletBarTest, CursorHeldUpByPressesEmptiesAtTheTopRate) {
  templateBar->sense = 3.0f;
  ToiletBar& bar = StartBar();
  // Unclamped, this would reach 0.875 + 3 − 0.125 = 3.75.
  FrameWithPress();
  ASSERT_EQ(CursorY(bar), bar.border);
  world.Frame(kDt);  // the key comes up

  // A press every other frame keeps it at the top, where it sinks only a little in between.
  const float before = Gut();
  for (int i = 0; i < 4; ++i) {
    FrameWithPress();
    EXPECT_EQ(CursorY(bar), bar.border);
    world.Frame(kDt);
    // One frame sinks to 2.225, still above 1.175, so both frames of each pair empty at factor 2.
    EXPECT_GT(CursorY(bar), bar.border / 2.0f);
  }
  EXPECT_FLOAT_EQ(before - Gut(), 2.0f * 8 * kDt);
}

TEST_F(ToiletBarTest, AnEmptyGutNoLongerLiftsTheCursorAndTheCharacterGetsUp) {
  ToiletBar& bar = StartBar();
  controller->curPoopValue = 0.0f;
  const engine::Ref<engine::GameObject> running = bar.gameObject().ref();

  float expected = CursorY(bar);
  int frames = 0;
  while (running && frames < 100) {
    expected -= kDt;
    FrameWithPress();
    ++frames;
    // The last frame destroys the bar, and its cursor goes with it.
    if (running) {
      EXPECT_EQ(CursorY(bar), expected);
    }
  }

  // After 25 frames the cursor is at −2.25, still inside; the 26th takes it to −2.375.
  EXPECT_FALSE(running);
  EXPECT_EQ(frames, 26);  // from 0.875 down past −2.35 at 1 per second
  EXPECT_FALSE(animator->GetBool("poop"));
  EXPECT_FALSE(controller->freeze);
  // The gut is not held at 0.
  EXPECT_LT(Gut(), 0.0f);
}

TEST_F(ToiletBarTest, GettingUpWithGutLeftGivesTheLevelBack) {
  ToiletBar& bar = StartBar();
  auto* zone = toilet->zone->GetComponent<SimpleTrigger>();
  const engine::Ref<engine::GameObject> running = bar.gameObject().ref();
  const float timeLeft = countdown->timeLeft;

  float gutBefore = 0.0f;
  float heightBefore = 0.0f;
  while (running && world.clock().time() < 10.0f) {
    EXPECT_EQ(countdown->timeLeft, timeLeft);
    EXPECT_TRUE(controller->freeze);
    // Saved before each frame, because the bar can't be asked once the last one has run; its final
    // height is worked out from these.
    gutBefore = Gut();
    heightBefore = CursorY(bar);
    world.Frame(kDt);
  }
  ASSERT_FALSE(running);
  EXPECT_EQ(world.Find(toilet_test::kRunningBar), nullptr);

  EXPECT_FALSE(animator->GetBool("poop"));
  EXPECT_FALSE(countdown->freeze);
  EXPECT_EQ(player->transform().position(), standing);
  EXPECT_EQ(follow->player.get(), player);
  EXPECT_EQ(zone->timeFromToilet, world.clock().time());
  EXPECT_FALSE(controller->freeze);
  // The gauge and the emptying still ran in the frame of getting up.
  const float heightEnd = heightBefore - kDt;
  ASSERT_LT(heightEnd, -2.35f);
  // The end height of −2.375 is not clamped, so the shown speed falls just below 0, to −0.025 /
  // 4.7.
  EXPECT_FLOAT_EQ(SpeedShown(), (heightEnd + 2.35f) / (2.0f * 2.35f));
  EXPECT_FLOAT_EQ(Gut(), gutBefore - kDt);
  EXPECT_GT(Gut(), 0.0f);

  // Exactly one kDt is missing afterwards, so the countdown did not yet run in the frame of
  // getting up.
  world.Frame(kDt);
  EXPECT_EQ(countdown->timeLeft, timeLeft - kDt);
  EXPECT_FALSE(ToiletErrors());
}

TEST_F(ToiletBarTest, ToiletSoundIsNamedAfterItsClipAndStopsWhenTheCharacterGetsUp) {
  ToiletBar& bar = StartBar();
  // A copy, since the bar and its string are gone when the name is used again below.
  const std::string playing = bar.cur;
  ASSERT_TRUE(playing == "plop" || playing == "splash") << playing;
  ASSERT_EQ(SoundObjects(playing).size(), 1u);
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Starts().front().clip, playing);

  const engine::Ref<engine::GameObject> running = bar.gameObject().ref();
  testing_support::StepUntil(
      world, [&] { return !running; }, 10.0, kDt);
  ASSERT_FALSE(running);

  // The 30 s clip was cut short with the bar.
  EXPECT_TRUE(SoundObjects(playing).empty());
  EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(ToiletBarTest, ToiletSoundsFollowOneAnotherAtRandom) {
  // At speed 0 the cursor never sinks out, so the bar keeps running even after the gut has passed
  // 0. The 80 frames last 10 s, room for 40 clips after the first.
  templateBar->speed = 0.0f;
  templateBar->poopSounds = {AddClip("drip", 0.25f), AddClip("drop", 0.25f)};
  StartBar();
  for (int frame = 0; frame < 80; ++frame) world.Frame(kDt);

  // One clip every 0.25 s from the start on, each one of the two.
  ASSERT_EQ(Starts().size(), 41u);
  std::set<std::string> heard;
  for (std::size_t i = 0; i < Starts().size(); ++i) {
    heard.insert(Starts()[i].clip);
    if (i > 0) {
      EXPECT_DOUBLE_EQ(Starts()[i].time - Starts()[i - 1].time, 0.25);
    }
  }
  EXPECT_EQ(heard, (std::set<std::string>{"drip", "drop"}));
}

TEST_F(ToiletBarTest, WithoutToiletSoundsTheBarStillWorks) {
  // With no clips to pick from, emptying and getting up have to go on as usual.
  templateBar->poopSounds.clear();
  // An unnamed sound object elsewhere in the level is no toilet sound and must stay.
  const engine::Ref<engine::GameObject> unnamed = world.CreateObject("")->ref();
  unnamed->AddComponent<engine::AudioSource>();
  ToiletBar& bar = StartBar();
  const engine::Ref<engine::GameObject> running = bar.gameObject().ref();
  EXPECT_TRUE(bar.cur.empty());

  testing_support::StepUntil(
      world, [&] { return !running; }, 10.0, kDt);

  EXPECT_FALSE(running);
  EXPECT_TRUE(unnamed);
  EXPECT_TRUE(Starts().empty());
  EXPECT_LT(Gut(), toilet_test::kStartGut);
  EXPECT_FALSE(animator->GetBool("poop"));
  EXPECT_FALSE(ToiletErrors());
}

}  // namespace
