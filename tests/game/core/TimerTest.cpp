/*
 * Checks the Timer countdown frame by frame: the alarm, the single offer of more time, the cap at
 * the start value and the actions run at the end. Level builds a world with a HUD, the offer panel
 * and a listener that records the end. A test sets the time left, steps frames of half a second
 * and reads the timer, the HUD clock, the game clock and the ad requests. Making the offer stops
 * the game clock, and both answers to it start the clock again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "game/core/Timer.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::PauseMenu;
using game::Timer;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// Half a second is exact in binary, so the countdown's values can be compared exactly.
constexpr float kDt = 0.5f;

// One test world: the HUD, the offer panel "Remake" and a countdown with a listener of its end.
struct Level {
  explicit Level(const testing_support::TempDir& dir) {
    world.folders() = engine::DataFolders(dir.path(), dir.path());
  }

  // The level countdown on "Player".
  Timer& MakeLevel(float seconds, bool withRemake = true) {
    MakeHud();
    if (withRemake) remake = world.CreateObject("Remake");
    return MakeCountdown("Player", seconds);
  }

  // The time left is set before the first frame, because the start takes it as the full value for
  // the cap and the clock. The listener counts how often the end actions run.
  Timer& MakeCountdown(const std::string& name, float seconds) {
    engine::GameObject* object = world.CreateObject(name);
    animator = object->AddComponent<engine::Animator>();
    Timer* timer = object->AddComponent<Timer>();
    timer->timeLeft = seconds;
    engine::GameObject* listener = world.CreateObject("Listener");
    recorder = listener->AddComponent<Recorder>();
    timer->Actions.Add({listener->ref(), recorder->ref(), recorder->type().FindOperation("Ping"),
                        engine::Value{}});
    return *timer;
  }

  void MakeHud() { menu = &testing_support::AddHud(world); }

  std::size_t AdsOf(engine::AdKind kind) { return world.Service<engine::AdBridge>().CountOf(kind); }
  std::size_t ActionRuns() const { return recorder->calls.size(); }
  bool Alarm() const { return animator->GetBool("alarm"); }
  // The filled share of the HUD clock, from 0 to 1. It reads 1 as long as no countdown has written
  // to it.
  float ClockShown() const { return menu->clock->fillAmount; }
  float TimeScale() const { return world.clock().timeScale; }

  engine::World world;
  engine::GameObject* remake = nullptr;
  engine::Animator* animator = nullptr;
  Recorder* recorder = nullptr;
  PauseMenu* menu = nullptr;
};

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::RegisterTestTypes(); }

  testing_support::TempDir dir;
  // Fixture members are built before SetUp runs, so at this point the world holds no objects; the
  // tests add them once the types are registered.
  Level level{dir};
  engine::World& world = level.world;
};

TEST_F(TimerTest, StartHidesTheOfferAndFindsTheHud) {
  Timer& timer = level.MakeLevel(150.0f);
  world.Frame(kDt);
  EXPECT_EQ(timer.obj.get(), level.remake);
  EXPECT_FALSE(level.remake->activeSelf());
  EXPECT_EQ(timer.startTime, 150.0f);
  EXPECT_EQ(timer.ui.get(), level.menu);
  // The countdown already ticks in the frame in which it starts.
  EXPECT_EQ(timer.timeLeft, 149.5f);
  EXPECT_FLOAT_EQ(level.ClockShown(), 149.5f / 150.0f);
}

TEST_F(TimerTest, AlarmBelowAQuarterAndOfferInTheFirstFrameThatBeginsAtTenSeconds) {
  Timer& timer = level.MakeLevel(150.0f);
  int alarmFrame = 0;
  int offerFrame = 0;
  float leftBeforeOffer = 0.0f;
  // 300 frames are the whole 150 s, which ends the loop even if no offer comes.
  for (int frame = 1; frame <= 300 && offerFrame == 0; ++frame) {
    // Taken before the frame, because the offer is decided on the time left when a frame begins.
    // After 280 frames 10 s are left; frame 281 makes the offer and still ticks down to 9.5 s.
    const float before = timer.timeLeft;
    world.Frame(kDt);
    if (alarmFrame == 0 && level.Alarm()) alarmFrame = frame;
    if (level.AdsOf(engine::AdKind::Native) > 0) {
      offerFrame = frame;
      leftBeforeOffer = before;
    }
  }
  EXPECT_EQ(alarmFrame, 226);  // 37.5 s left after frame 225 is a quarter, not below it
  EXPECT_EQ(offerFrame, 281);
  EXPECT_EQ(leftBeforeOffer, 10.0f);
  EXPECT_FALSE(timer.i);
  EXPECT_TRUE(level.remake->activeSelf());
  EXPECT_EQ(level.TimeScale(), 0.0f);

  // The game stands while the offer waits, and the offer is not made again.
  Step(world, 20, kDt);
  EXPECT_EQ(timer.timeLeft, 9.5f);
  EXPECT_EQ(level.AdsOf(engine::AdKind::Native), 1u);
}

// AddTime adds 50 s without a limit; the cap is applied in the next frame, before the tick. So 120
// becomes 170, is cut to 150 and ends that frame at 149.5.
TEST_F(TimerTest, AddTimeIsCappedAtTheStartValueFromTheNextFrame) {
  struct Case {
    float left;
    float rightAfter;
    float nextFrame;
  };
  for (const Case c : {Case{10.0f, 60.0f, 59.5f}, Case{120.0f, 170.0f, 149.5f}}) {
    SCOPED_TRACE(c.left);
    Level l{dir};
    Timer& timer = l.MakeLevel(150.0f);
    l.world.Frame(kDt);
    timer.timeLeft = c.left;
    // The panel shown and the clock stopped reproduce a waiting offer, which AddTime has to clear.
    l.remake->SetActive(true);
    l.world.clock().timeScale = 0.0f;

    timer.AddTime();
    EXPECT_EQ(timer.timeLeft, c.rightAfter);
    EXPECT_EQ(l.TimeScale(), 1.0f);
    EXPECT_FALSE(l.remake->activeSelf());
    l.world.Frame(kDt);
    EXPECT_EQ(timer.timeLeft, c.nextFrame);
  }
}

TEST_F(TimerTest, BonusAtTheVeryStartIsLostByTheCap) {
  Timer& timer = level.MakeLevel(150.0f);
  world.Frame(kDt);
  // This makes 154.5 s, which the next frame cuts to 150 before it takes off its half second.
  timer.timeLeft += 5.0f;  // a skillcheck's bonus
  world.Frame(kDt);
  EXPECT_EQ(timer.timeLeft, 149.5f);
}

TEST_F(TimerTest, ActionsRunOnceInTheFirstFrameBelowZeroAndTheClockShowsZero) {
  Timer& timer = level.MakeLevel(1.0f);
  timer.i = false;  // the offer is already spent
  Step(world, 2, kDt);
  EXPECT_EQ(timer.timeLeft, 0.0f);  // exactly 0 is not used up yet
  EXPECT_EQ(level.ActionRuns(), 0u);

  // This frame takes the time to -0.5 s. The countdown sets it back to 0, runs the actions and
  // disables itself, so the ten frames below must not run them again.
  world.Frame(kDt);
  EXPECT_EQ(level.ActionRuns(), 1u);
  EXPECT_EQ(timer.timeLeft, 0.0f);
  EXPECT_TRUE(timer.freeze);
  EXPECT_FALSE(timer.enabled());
  EXPECT_EQ(level.ClockShown(), 0.0f);
  EXPECT_TRUE(level.Alarm());

  Step(world, 10, kDt);
  EXPECT_EQ(level.ActionRuns(), 1u);
}

// Four frames with the game clock stopped are 2 s of real time, so the unscaled countdown goes
// from 149.5 to 147.5 and the other one stays.
TEST_F(TimerTest, OnlyAnUnscaledCountdownRunsWhileTheGameClockStands) {
  for (const bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled);
    Level l{dir};
    Timer& timer = l.MakeLevel(150.0f);
    timer.unscaledTime = unscaled;
    l.world.Frame(kDt);
    l.world.clock().timeScale = 0.0f;
    Step(l.world, 4, kDt);
    const float expected = unscaled ? 147.5f : 149.5f;
    EXPECT_EQ(timer.timeLeft, expected);
    EXPECT_FLOAT_EQ(l.ClockShown(), expected / 150.0f);
  }
}

// Freezing stops the ticking but not the offer: 5 s is already under the limit of 10, so the offer
// comes in the first frame. The 50 s stepped afterwards would otherwise end the countdown many
// times over.
TEST_F(TimerTest, FrozenCountdownStillOffersAndNeverEnds) {
  Timer& timer = level.MakeLevel(5.0f);
  timer.freeze = true;
  world.Frame(kDt);
  EXPECT_EQ(level.AdsOf(engine::AdKind::Native), 1u);
  EXPECT_TRUE(level.remake->activeSelf());

  timer.NoButten();
  Step(world, 100, kDt);
  EXPECT_EQ(timer.timeLeft, 5.0f);
  EXPECT_EQ(level.ActionRuns(), 0u);
  EXPECT_TRUE(timer.enabled());
}

TEST_F(TimerTest, GrantedRewardedVideoCallsAddTimeOnPlayer) {
  Timer& timer = level.MakeLevel(150.0f);
  world.Frame(kDt);
  timer.timeLeft = 10.0f;
  world.Frame(kDt);  // the offer
  ASSERT_EQ(level.TimeScale(), 0.0f);

  // The request carries the object and the operation as plain names, and granting the reward calls
  // AddTime through them. Renaming either side breaks the link without a compile error.
  timer.YesButten();
  auto& ads = world.Service<engine::AdBridge>();
  const engine::AdRequest& video = ads.requests().back();
  EXPECT_EQ(video.kind, engine::AdKind::RewardedVideo);
  EXPECT_EQ(video.reward, "Remake");
  EXPECT_EQ(video.object, "Player");
  EXPECT_EQ(video.operation, "AddTime");

  EXPECT_TRUE(ads.GrantReward());
  // The frame that made the offer had left 9.5 s, and the reward adds 50.
  EXPECT_EQ(timer.timeLeft, 59.5f);
  EXPECT_EQ(level.TimeScale(), 1.0f);
  EXPECT_FALSE(level.remake->activeSelf());
}

TEST_F(TimerTest, NoButtonHidesTheOfferAndTheCountdownGoesOn) {
  Timer& timer = level.MakeLevel(150.0f);
  world.Frame(kDt);
  timer.timeLeft = 10.0f;
  world.Frame(kDt);

  timer.NoButten();
  EXPECT_FALSE(level.remake->activeSelf());
  EXPECT_EQ(level.TimeScale(), 1.0f);
  Step(world, 4, kDt);
  // Four frames take 9.5 s down to 7.5 s. The time is still under the limit of the offer, yet no
  // second one is made.
  EXPECT_EQ(timer.timeLeft, 7.5f);
  EXPECT_EQ(level.AdsOf(engine::AdKind::Native), 1u);
}

// The start stops at the missing panel, so the full value stays 0. The cap then cuts the 150 s to
// 0, and the tick of the same frame takes it below zero and ends the countdown.
TEST_F(TimerTest, WithoutRemakeTheStartFailsAndTheCountdownEndsAtOnce) {
  Timer& timer = level.MakeLevel(150.0f, /*withRemake=*/false);
  world.Frame(kDt);
  EXPECT_TRUE(world.log().Contains("Remake"));
  EXPECT_EQ(timer.startTime, 0.0f);
  EXPECT_FALSE(timer.ui);
  EXPECT_EQ(level.ActionRuns(), 1u);
  EXPECT_EQ(timer.timeLeft, 0.0f);
  EXPECT_FALSE(timer.enabled());
  EXPECT_EQ(level.ClockShown(), 1.0f);  // no HUD link, nothing shown
}

// The time left passes under ten seconds and under a quarter without an offer, an alarm or a
// change of the clock. Ten frames bring it to exactly 0, and the eleventh ends it.
TEST_F(TimerTest, OtherCountdownsMakeNoOfferAndShowNothing) {
  level.MakeHud();
  Timer& timer = level.MakeCountdown("Bomb", 5.0f);
  Step(world, 10, kDt);
  EXPECT_EQ(timer.timeLeft, 0.0f);
  EXPECT_EQ(level.ActionRuns(), 0u);
  EXPECT_FALSE(timer.ui);
  EXPECT_TRUE(world.Service<engine::AdBridge>().requests().empty());
  EXPECT_EQ(level.TimeScale(), 1.0f);
  EXPECT_FALSE(level.Alarm());
  EXPECT_EQ(level.ClockShown(), 1.0f);

  world.Frame(kDt);
  EXPECT_EQ(level.ActionRuns(), 1u);
  EXPECT_FALSE(timer.enabled());
}

}  // namespace
