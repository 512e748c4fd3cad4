/*
 * Checks that the game clock stands still as long as at least one of three things holds it: the
 * pause panel, the time-extension offer or the periodic pause. The fixture builds a level with all
 * three, and Do turns an Act into the calls or frames that open or close one of them. The
 * parameterized test plays a list of such steps and compares the world's timeScale after each. The
 * table at the end supplies the orders of opening and closing, and a separate test covers a holder
 * that is destroyed while open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/services/AdBridge.h"
#include "game/core/TimeGame.h"
#include "game/core/Timer.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using game::PauseMenu;
using game::TimeGame;
using game::Timer;

namespace {

// A frame of five whole physics steps, so the periodic pause sees the time as it is.
constexpr float kDt = 0.1f;

// What the player (or the ad bridge) does to one of the three things that stop the clock.
enum class Act {
  PanelOpens,
  PanelCloses,
  OfferOpens,
  OfferNo,
  OfferVideoGranted,
  PeriodicOpens,
  PeriodicCloses,
};

// The expected state of the world's clock after a step; Stops means a timeScale of exactly 0.
enum class Clock { Runs, Stops };

struct Step {
  Act act;
  Clock after;
};

struct ClockCase : testing_support::NamedCase {
  std::vector<Step> steps;
};

// A level with all three: the pause panel of the HUD, the time-extension offer of the level
// countdown, and the periodic pause.
class ClockLevel : public ::testing::Test {
 protected:
  // Builds the level with nothing open and the clock running, which is where each case starts.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    MakeHud();
    world.CreateObject("Remake");
    engine::GameObject* player = world.CreateObject("Player");
    player->AddComponent<engine::Animator>();
    timer = player->AddComponent<Timer>();
    // High enough that the offer stays shut until a step lowers it to 10.
    timer->timeLeft = 150.0f;
    engine::GameObject* puse = world.CreateObject("Puse");
    puse->SetActive(false);
    periodic = world.CreateObject("TimeGame")->AddComponent<TimeGame>();
    // The object is handed over switched off, so the periodic pause begins closed.
    periodic->Puse = puse->ref();
    // One frame before the first step, so that the components are running when a test acts on
    // them.
    world.Frame(kDt);
  }

  void MakeHud() {
    engine::GameObject* hud = world.CreateObject("HUD");
    world.CreateObject("Stats", hud);
    engine::GameObject* panel = world.CreateObject("Panel", hud);
    panel->SetActive(false);
    world.CreateObject("======SETTINGS======", panel);
    for (const std::string gauge : {"Gut", "Clock"}) {
      engine::GameObject* frame = world.CreateObject(gauge, hud);
      frame->AddComponent<engine::Image>();
      world.CreateObject(gauge + "_full", frame)->AddComponent<engine::Image>();
    }
    // Added last, when the panel and gauges it sits above already exist.
    menu = hud->AddComponent<PauseMenu>();
  }

  // The offer and the periodic pause open from the frame loop, as in play.
  void Do(Act act) {
    // Panel steps and button presses call straight into the components and take effect without a
    // frame. Opening the offer or the periodic pause sets up its condition and then runs one
    // frame.
    switch (act) {
      case Act::PanelOpens:
        return menu->Pause();
      case Act::PanelCloses:
        return menu->Resume();
      case Act::OfferOpens:
        // The next frame finds little time left and opens the offer. This works with the clock
        // already stopped too, as the cases with the offer under an open panel rely on.
        timer->timeLeft = 10.0f;
        return world.Frame(kDt);
      case Act::OfferNo:
        return timer->NoButten();
      case Act::OfferVideoGranted:
        // Accepting alone does not finish the offer; the reward has to be granted as well. The
        // assertion makes sure the bridge accepted the grant, since otherwise the step would have
        // tested nothing.
        timer->YesButten();
        ASSERT_TRUE(world.Service<engine::AdBridge>().GrantReward());
        return;
      case Act::PeriodicOpens:
        // Moves the stored time 30 seconds into the past, so the pause is due in the very next
        // frame instead of after a real wait.
        periodic->time = world.clock().time() - 30.0f;
        return world.Frame(kDt);
      case Act::PeriodicCloses:
        return periodic->RemoveGameButton();
    }
  }

  engine::World world;
  // These three are borrowed from objects the world owns and are set in SetUp.
  PauseMenu* menu = nullptr;
  Timer* timer = nullptr;
  TimeGame* periodic = nullptr;
};

class ClockOwners : public ClockLevel, public ::testing::WithParamInterface<ClockCase> {};

// Compares after every step and not just at the end, so a clock released too early is caught even
// if a later close would have released it anyway.
TEST_P(ClockOwners, TheClockRunsOnlyWhenNoneIsOpen) {
  const std::vector<Step>& steps = GetParam().steps;
  for (std::size_t n = 0; n < steps.size(); ++n) {
    // Counts from 1, so a failure names the step by its place in the case's list.
    SCOPED_TRACE("step " + std::to_string(n + 1));
    Do(steps[n].act);
    const Clock shown = world.clock().timeScale == 0.0f ? Clock::Stops : Clock::Runs;
    EXPECT_EQ(shown, steps[n].after);
  }
  // Whatever the last close left, the countdown goes by it.
  const float before = timer->timeLeft;
  world.Frame(kDt);
  // The countdown must drop exactly when the clock is expected to run. Checking it as well as
  // timeScale shows that game time really moves again.
  EXPECT_EQ(timer->timeLeft < before, steps.back().after == Clock::Runs);
}

// A panel that went away with its objects holds the clock no more.
TEST_F(ClockLevel, ADestroyedHolderHoldsNothing) {
  Do(Act::PanelOpens);
  Do(Act::OfferOpens);
  // This removes the whole HUD along with the menu, so the menu pointer must not be used from here
  // on.
  world.Destroy(&menu->gameObject());
  world.Frame(kDt);
  // The offer is still open, so losing the panel alone must not start the clock.
  ASSERT_EQ(world.clock().timeScale, 0.0f);

  Do(Act::OfferNo);
  // If the destroyed panel still counted as a holder, the scale would stay 0 after the offer was
  // answered.
  EXPECT_EQ(world.clock().timeScale, 1.0f);
}

using enum Act;
// Short names keep the table below readable, as does bringing the Act values in unqualified.
constexpr Clock kRuns = Clock::Runs;
constexpr Clock kStops = Clock::Stops;

// Pairs appear in both closing orders, because a holder that simply set the scale back to 1 would
// pass in one and fail in the other. In PanelOverOffer_PanelClosedFirst, closing the panel must
// leave the clock stopped for the offer, and only the answer starts it. Opening the panel twice
// still needs just one close, so holders are not counted by the number of opens. When adding a
// case, end it with the last holder closed if the countdown is to run again.
INSTANTIATE_TEST_SUITE_P(
    OpenAndCloseOrders, ClockOwners,
    ::testing::Values(
        ClockCase{"PanelAlone", {{PanelOpens, kStops}, {PanelCloses, kRuns}}},
        ClockCase{"PanelOpenedTwiceClosesOnce",
                  {{PanelOpens, kStops}, {PanelOpens, kStops}, {PanelCloses, kRuns}}},
        ClockCase{"OfferAloneAnsweredNo", {{OfferOpens, kStops}, {OfferNo, kRuns}}},
        ClockCase{"OfferAloneVideoGranted", {{OfferOpens, kStops}, {OfferVideoGranted, kRuns}}},
        ClockCase{"PeriodicAlone", {{PeriodicOpens, kStops}, {PeriodicCloses, kRuns}}},
        ClockCase{
            "PanelOverOffer_PanelClosedFirst",
            {{OfferOpens, kStops}, {PanelOpens, kStops}, {PanelCloses, kStops}, {OfferNo, kRuns}}},
        ClockCase{
            "PanelOverOffer_OfferAnsweredFirst",
            {{OfferOpens, kStops}, {PanelOpens, kStops}, {OfferNo, kStops}, {PanelCloses, kRuns}}},
        ClockCase{
            "OfferUnderOpenPanel_AnsweredNoFirst",
            {{PanelOpens, kStops}, {OfferOpens, kStops}, {OfferNo, kStops}, {PanelCloses, kRuns}}},
        ClockCase{"OfferUnderOpenPanel_VideoGrantedFirst",
                  {{PanelOpens, kStops},
                   {OfferOpens, kStops},
                   {OfferVideoGranted, kStops},
                   {PanelCloses, kRuns}}},
        ClockCase{
            "OfferUnderOpenPanel_PanelClosedFirst",
            {{PanelOpens, kStops}, {OfferOpens, kStops}, {PanelCloses, kStops}, {OfferNo, kRuns}}},
        ClockCase{"PanelOverPeriodic_PanelClosedFirst",
                  {{PeriodicOpens, kStops},
                   {PanelOpens, kStops},
                   {PanelCloses, kStops},
                   {PeriodicCloses, kRuns}}},
        ClockCase{"PanelOverPeriodic_PeriodicClosedFirst",
                  {{PeriodicOpens, kStops},
                   {PanelOpens, kStops},
                   {PeriodicCloses, kStops},
                   {PanelCloses, kRuns}}},
        ClockCase{"OfferOverPeriodic_AnsweredNoFirst",
                  {{PeriodicOpens, kStops},
                   {OfferOpens, kStops},
                   {OfferNo, kStops},
                   {PeriodicCloses, kRuns}}},
        ClockCase{"OfferOverPeriodic_PeriodicClosedFirst",
                  {{PeriodicOpens, kStops},
                   {OfferOpens, kStops},
                   {PeriodicCloses, kStops},
                   {OfferVideoGranted, kRuns}}},
        ClockCase{"AllThree_ClosedInOpeningOrder",
                  {{PeriodicOpens, kStops},
                   {OfferOpens, kStops},
                   {PanelOpens, kStops},
                   {PeriodicCloses, kStops},
                   {OfferNo, kStops},
                   {PanelCloses, kRuns}}},
        ClockCase{"AllThree_ClosedInReverseOrder",
                  {{PeriodicOpens, kStops},
                   {OfferOpens, kStops},
                   {PanelOpens, kStops},
                   {PanelCloses, kStops},
                   {OfferNo, kStops},
                   {PeriodicCloses, kRuns}}}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

}  // namespace
