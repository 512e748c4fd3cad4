/*
 * Drives trigger zones in a small real world: the tests place box colliders, step frames, and then
 * read back what the zone did. A recorder object stands behind the event lists, so a fired list
 * shows up as a line of text, while other effects are read from the zone's count, the world's log
 * or the objects themselves. Moving an object changes nothing by itself; a step has to follow
 * before the zone hears of it. The first fixture holds a plain zone with two targets, one derived
 * from it wires a random exit list, and a separate one loads a whole level for the toilet zone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/Follow.h"
#include "game/camera/PostProcessingAnimation.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/level/BonusCloud.h"
#include "game/level/Counter.h"
#include "game/level/SimpleTrigger.h"
#include "game/player/ToiletBar.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::BoxCollider;
using engine::GameObject;
using game::SimpleTrigger;
using testing_support::Recorder;

namespace {

using testing_support::kDt;
// Well clear of a zone, which spans -1 to 1 on x. Walkers are 0.5 wide, so one parked here reaches
// only from -50.25 to -49.75.
constexpr float kFar = -50.0f;

// Somebody that walks: a small box under a kinematic body, placed far left of every zone.
GameObject* MakeWalker(engine::World& world, const std::string& name, const std::string& tag = "") {
  GameObject* o = world.CreateObject(name);
  o->SetTag(tag);
  o->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
  o->AddComponent<engine::Rigidbody>();
  // Placed before any step runs, so a new walker is never seen at the origin, where the zones
  // stand.
  o->transform().SetPosition({kFar, 0.0f, 0.0f});
  return o;
}

// A jump, not a walk: nothing between the old and new place is touched. It also resets y and z to
// 0, and the zone reports the change only after the next step.
void MoveTo(GameObject* o, float x) {
  o->transform().SetPosition({x, 0.0f, 0.0f});
}

// A 2x2 zone at x = 0. The collider comes first: the trigger switches it when it is enabled.
SimpleTrigger& MakeZone(engine::World& world, const std::string& name = "Zone") {
  GameObject* o = world.CreateObject(name);
  o->AddComponent<BoxCollider>()->SetSize(glm::vec3(2.0f));
  return *o->AddComponent<SimpleTrigger>();
}

class SimpleTriggerTest : public ::testing::Test {
 protected:
  // The order matters: types are registered before components are made, the journal exists before
  // Note() takes references to it, and the walkers exist before they become targets. The closing
  // step runs with both walkers outside, so each test begins with an empty zone and no notes.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    journal = world.CreateObject("Journal")->AddComponent<Recorder>();
    a = MakeWalker(world, "A");
    b = MakeWalker(world, "B");
    zone = &MakeZone(world);
    zone->targets = {a->ref(), b->ref()};
    zone->OnEnter = Note("enter");
    zone->OnExit = Note("exit");
    Step();
  }

  // Builds a list with one entry that calls the journal's "Say" with the text. Firing the list
  // once adds one line to Notes(), for example "Say enter" for Note("enter").
  engine::EventList Note(const std::string& text) {
    engine::EventList list;
    list.Add({journal->gameObject().ref(), journal->ref(), journal->type().FindOperation("Say"),
              engine::Value(text)});
    return list;
  }

  // The qualified name is needed: a plain Step inside the class would find this member instead of
  // the helper.
  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  std::vector<std::string> Notes() const { return journal->calls; }

  // Declared before the world so that it is destroyed after it; the world's data folders point
  // into this directory for its whole life.
  testing_support::TempDir dir;
  engine::World world;
  Recorder* journal = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  SimpleTrigger* zone = nullptr;
};

// Follows the count through 0, 1, 2, 1, 0. The enter list and Notify fire only on 0 to 1, the exit
// list only on 1 to 0.
TEST_F(SimpleTriggerTest, OnlyTheFirstToEnterAndTheLastToLeaveFire) {
  std::vector<std::string> heard;
  zone->Notify.Add([&](const std::string& m) { heard.push_back("1:" + m); });
  const auto second = zone->Notify.Add([&](const std::string& m) { heard.push_back("2:" + m); });
  zone->Notify.Add([&](const std::string& m) { heard.push_back("3:" + m); });
  // Removes the middle of three handlers, to show that the ones on either side stay registered and
  // keep their order.
  zone->Notify.Remove(second);

  MoveTo(a, 0.0f);
  Step();
  // B's box covers 0.25 to 0.75, fully inside the zone, so it raises the count to 2 but must not
  // fire anything.
  MoveTo(b, 0.5f);
  Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"1:A", "3:A"}));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say enter"}));
  EXPECT_EQ(zone->targetsInZone, 2);

  MoveTo(a, kFar);
  Step();
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say enter"}));
  MoveTo(b, kFar);
  Step();
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say enter", "Say exit"}));
  EXPECT_EQ(zone->targetsInZone, 0);
  // Still the two calls from A's arrival: neither B's entry nor either exit tells the Notify
  // handlers.
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SimpleTriggerTest, OthersAndChildrenOfTargetsDoNotCount) {
  GameObject* stranger = MakeWalker(world, "Stranger");
  // The hand reaches 3 units ahead of A: it stands in the zone while A does not.
  GameObject* hand = world.CreateObject("Hand", a);
  // With A at -3 the hand's centre is at 0, inside the zone, while A's own box ends at -2.75,
  // short of the zone's edge at -1.
  hand->transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
  hand->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
  Step();
  MoveTo(stranger, 0.0f);
  MoveTo(a, -3.0f);
  Step(2);
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(zone->targetsInZone, 0);
}

// One row of the table below. The base is initialised first, so the leading string in each row
// goes to it and the rest fill these fields in order.
struct DisableCase : testing_support::NamedCase {
  bool ignoreDisable;
  bool targetInside;
  std::vector<std::string> notes;
};

class SimpleTriggerDisable : public SimpleTriggerTest,
                             public ::testing::WithParamInterface<DisableCase> {};

// The exit list fires on deactivation even when nobody was inside, so the empty zone expects "Say
// exit" too. With ignoreDisable set, no note comes, but the count still has to return to 0.
TEST_P(SimpleTriggerDisable, DeactivationRunsTheExitListUnlessIgnored) {
  const DisableCase& c = GetParam();
  zone->ignoreDisable = c.ignoreDisable;
  // Without its enter list the zone leaves no note when A walks in, so the rows with and without a
  // target can expect the same notes.
  zone->OnEnter = {};
  if (c.targetInside) {
    MoveTo(a, 0.0f);
    Step();
    ASSERT_EQ(zone->targetsInZone, 1);
  }
  // No step follows: the exit list and the reset of the count must happen within the SetActive
  // call itself.
  zone->gameObject().SetActive(false);
  EXPECT_EQ(Notes(), c.notes);
  EXPECT_EQ(zone->targetsInZone, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SimpleTriggerDisable,
                         ::testing::Values(DisableCase{"EmptyZone", false, false, {"Say exit"}},
                                           DisableCase{"TargetInside", false, true, {"Say exit"}},
                                           DisableCase{"IgnoredEmptyZone", true, false, {}},
                                           DisableCase{"IgnoredTargetInside", true, true, {}}),
                         testing_support::CaseName{});

// The collider stays on while only the trigger is switched off, so without the enable step's
// off-and-on the target would go on staying rather than enter again.
TEST_F(SimpleTriggerTest, EnablingWithATargetInsideReportsItAsEntering) {
  MoveTo(a, 0.0f);
  Step();
  // Switching off with A inside gives the exit note and empties the count. A never moves, so the
  // second "Say enter" can come only from switching the trigger on again.
  zone->SetEnabled(false);
  Step();
  zone->SetEnabled(true);
  Step();
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say enter", "Say exit", "Say enter"}));
  // One, not two: the count starts afresh when the trigger is switched off, so the second entry
  // does not add to the first.
  EXPECT_EQ(zone->targetsInZone, 1);
}

TEST_F(SimpleTriggerTest, ReportsWhileDisabledAreIgnored) {
  // Keeps the switch-off itself from firing the exit list, so any note found at the end would have
  // to come from a report heard while disabled.
  zone->ignoreDisable = true;
  zone->SetEnabled(false);
  MoveTo(a, 0.0f);
  Step();
  MoveTo(a, kFar);
  Step();
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(zone->targetsInZone, 0);
}

// Four entries of the kinds the random exit knows, each wired to switch its thing off, plus
// what each switches: objects 0 and 1, colliders of objects 2 and 3.
class SimpleTriggerRandomExit : public SimpleTriggerTest {
 protected:
  // The base runs first because it creates the zone. Its exit note is then dropped, leaving
  // exactly the four lamp entries to draw from.
  void SetUp() override {
    SimpleTriggerTest::SetUp();
    zone->randomOnExit = true;
    zone->OnExit = {};
    const engine::OperationInfo* setActive = engine::Registry::Get().FindObjectOp("SetActive");
    for (int k = 0; k < 4; ++k) {
      GameObject* o = world.CreateObject("Lamp" + std::to_string(k));
      // The lamps stand at x = 100, 110, 120 and 130, so the colliders on the last two never meet
      // the zone or the walkers.
      o->transform().SetPosition({100.0f + 10.0f * static_cast<float>(k), 0.0f, 0.0f});
      lamps[k] = o;
      if (k < 2) {
        // The component reference is left empty because the operation belongs to the object
        // itself. The argument is false, yet the tests expect the drawn lamp to come on, so the
        // stored argument must not decide the result.
        zone->OnExit.Add({o->ref(), {}, setActive, engine::Value(false)});
      } else {
        auto* box = o->AddComponent<BoxCollider>();
        zone->OnExit.Add(
            {o->ref(), box->ref(), box->type().FindOperation("enabled"), engine::Value(false)});
      }
    }
    // Everything starts off, so whatever is on after an exit is the entry that was drawn.
    SwitchAllOff();
  }

  void SwitchAllOff() {
    lamps[0]->SetActive(false);
    lamps[1]->SetActive(false);
    lamps[2]->GetComponent<BoxCollider>()->SetEnabled(false);
    lamps[3]->GetComponent<BoxCollider>()->SetEnabled(false);
  }
  std::array<bool, 4> On() const {
    return {lamps[0]->activeSelf(), lamps[1]->activeSelf(),
            lamps[2]->GetComponent<BoxCollider>()->enabled(),
            lamps[3]->GetComponent<BoxCollider>()->enabled()};
  }
  // One full visit by A alone: the count goes 0, 1, 0, so the exit list is drawn from exactly
  // once.
  void WalkThrough() {
    MoveTo(a, 0.0f);
    Step();
    MoveTo(a, kFar);
    Step();
  }

  std::array<GameObject*, 4> lamps{};
};

TEST_F(SimpleTriggerRandomExit, EachExitSwitchesOnExactlyOneEntryAndAllComeUp) {
  // A fixed seed makes the 400 draws the same on every run, so the bounds below cannot fail by
  // chance now and then.
  world.random().Seed(7);
  std::array<int, 4> times{};
  constexpr int kRuns = 400;
  for (int run = 0; run < kRuns; ++run) {
    WalkThrough();
    const std::array<bool, 4> on = On();
    int count = 0;
    for (int k = 0; k < 4; ++k) {
      if (on[k]) {
        ++count;
        ++times[k];
      }
    }
    // Checked on every run, before the reset: none on would mean that no draw was made, more than
    // one that the whole list was run.
    ASSERT_EQ(count, 1) << "run " << run;
    SwitchAllOff();
  }
  // Each comes up a quarter of the time; the bounds leave far more than chance needs.
  for (int k = 0; k < 4; ++k) {
    // With 400 runs each entry is expected about 100 times; the limits are 50 and 150, both
    // excluded.
    EXPECT_GT(times[k], kRuns / 8) << "entry " << k;
    EXPECT_LT(times[k], kRuns * 3 / 8) << "entry " << k;
  }
  EXPECT_TRUE(world.log().Contains("Lamp0"));
  EXPECT_TRUE(world.log().Contains("SetActive"));
  EXPECT_TRUE(world.log().Contains("Lamp3"));
  EXPECT_TRUE(world.log().Contains("enabled"));
}

TEST_F(SimpleTriggerRandomExit, WritesTheChosenEntrysTargetAndOperation) {
  WalkThrough();
  const std::array<bool, 4> on = On();
  // The draw is not seeded here, so the chosen entry is read back from what came on. If nothing
  // did, find returns the end, the index is 4, and the check below stops the test before lamps is
  // indexed with it.
  const int chosen = static_cast<int>(std::find(on.begin(), on.end(), true) - on.begin());
  ASSERT_LT(chosen, 4);
  const auto& lines = world.log().recent();
  // Guards the size() - 2 below, which would wrap around to a huge index on a shorter log.
  ASSERT_GE(lines.size(), 2u);
  // The last two log lines are the target's path and then the operation's name, in that order.
  EXPECT_EQ(lines[lines.size() - 2], lamps[chosen]->Path());
  EXPECT_EQ(lines.back(), chosen < 2 ? "SetActive" : "enabled");
}

TEST_F(SimpleTriggerTest, RandomExitLeavesOtherKindsOfEntryAndEmptyListsAlone) {
  zone->randomOnExit = true;
  zone->OnExit = {};
  // Called directly, without a visit. An empty list must return before anything is drawn or
  // logged.
  zone->RandomOnExit();
  EXPECT_TRUE(world.log().recent().empty());

  zone->OnExit = Note("never");
  zone->RandomOnExit();
  EXPECT_TRUE(Notes().empty());
  // An entry of another kind is still written to the log; it is only the call that is left out,
  // hence no note from the journal.
  EXPECT_TRUE(world.log().Contains("Say"));
}

TEST_F(SimpleTriggerTest, ColliderCentreTakesTheWorldPositionUnchanged) {
  // The zone is moved off the origin so that a conversion would show: relative to the zone the
  // spot would be (-7, 4, 1), but the centre must be (3, 4, 1).
  zone->transform().SetPosition({10.0f, 0.0f, 0.0f});
  GameObject* spot = world.CreateObject("Spot");
  spot->transform().SetPosition({3.0f, 4.0f, 1.0f});
  zone->SetColliderPosition(spot);
  EXPECT_EQ(zone->GetComponent<BoxCollider>()->center(), glm::vec3(3.0f, 4.0f, 1.0f));
}

TEST_F(SimpleTriggerTest, TargetCounterStepsEveryCounterOfEveryTarget) {
  std::vector<game::Counter*> counters = {a->AddComponent<game::Counter>(),
                                          a->AddComponent<game::Counter>(),
                                          b->AddComponent<game::Counter>()};
  // A has two counters, and only this one has room to go down: 5 - 2 gives 3, while the ones at 0
  // stay at 0 rather than reach -2.
  counters[1]->count = 5;
  zone->AddTargetCounter(-2);
  EXPECT_EQ(counters[0]->count, 0);
  EXPECT_EQ(counters[1]->count, 3);
  EXPECT_EQ(counters[2]->count, 0);
}

TEST_F(SimpleTriggerTest, DashZAxeStepsTheTargetsThatAreCharactersInWorldDepth) {
  GameObject* room = world.CreateObject("Room");
  room->transform().SetLocalPosition({0.0f, 0.0f, 1.0f});
  // The scale tells world depth from local depth: a local step of 1.25 under this parent would
  // move A by 2.5 in the world.
  room->transform().SetLocalScale(glm::vec3(2.0f));
  a->SetParent(room);
  a->AddComponent<game::NPCController>();
  // Taken after the parenting, so the test does not depend on what SetParent does to the world
  // position.
  const glm::vec3 aBefore = a->transform().position();
  const glm::vec3 bBefore = b->transform().position();

  const engine::OperationInfo* dash =
      engine::Registry::Get().Find("SimpleTrigger")->FindOperation("DashZAxeAllTargets");
  ASSERT_NE(dash, nullptr);
  // Goes through the registered operation with a double, as an event entry would, and the next
  // line calls the method directly. Together they move A by 1.5 - 0.25 = 1.25, while B, which has
  // no NPCController, stays where it was.
  dash->call(*zone, engine::Value(1.5));
  zone->DashZAxeAllTargets(-0.25f);
  EXPECT_EQ(a->transform().position(), aBefore + glm::vec3(0.0f, 0.0f, 1.25f));
  EXPECT_EQ(b->transform().position(), bBefore);

  world.Destroy(b);
  Step();
  // Once B is destroyed its entry in targets points to nothing, and the call throws instead of
  // skipping it.
  EXPECT_THROW(zone->DashZAxeAllTargets(1.0f), std::runtime_error);
}

// A level around a toilet's zone: the sound system, the camera, the HUD, the manager, a
// seated player, the running toilet bar and a bonus cloud template.
class SimpleTriggerToiletTest : public ::testing::Test {
 protected:
  // The scene is loaded before the zone is built, since the zone needs the cloud as its template.
  // The manager is fetched only after a step has run, and checked before its pointer is kept.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    ASSERT_EQ(world.LoadSceneText("Level1", R"json({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"mixer": "GameMixer"}}]},
      {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}]},
      {"name": "Main Camera", "components": [{"type": "Follow", "fields": {"player": {"object": "Player"}}},
                                             {"type": "Camera"},
                                             {"type": "ClipPlayer", "fields": {"clips": [{"name": "Wasted", "length": 1}]}},
                                             {"type": "PostProcessingAnimation"}]},
      {"name": "HUD", "components": [{"type": "PauseMenu"}], "children": [
        {"name": "Gut", "components": [{"type": "Image"}], "children": [{"name": "Gut_full", "components": [{"type": "Image"}]}]},
        {"name": "Clock", "components": [{"type": "Image"}], "children": [{"name": "Clock_full", "components": [{"type": "Image"}]}]},
        {"name": "Stats", "active": false},
        {"name": "Panel", "active": false, "children": [{"name": "======SETTINGS======"}]}]},
      {"name": "Player", "tag": "Player", "position": [-50, 0, 0], "components": [
        {"type": "Animator"},
        {"type": "PlayerController", "enabled": false, "fields": {"animator": {"object": "Player", "component": "Animator"}}},
        {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
        {"type": "Rigidbody"}]},
      {"name": "Прогресс_туалета(Clone)", "components": [{"type": "ToiletBar", "enabled": false}]},
      {"name": "Cloud", "position": [0, 100, 0], "components": [{"type": "BonusCloud"}], "children": [
        {"name": "Frame", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}
    ]})json",
                                  "Level1.json"),
              std::nullopt);
    auto* sound = world.Find("Sound")->GetComponent<game::AudioSystem>();
    sound->clips = testing_support::AddSoundClips(world, "beep");

    GameObject* cloud = world.Find("Cloud");
    // A flat curve keeps the cloud's colour and size as given while it lives.
    cloud->GetComponent<game::BonusCloud>()->curve = engine::Curve::Constant(0.0f);
    cloud->GetComponent<game::BonusCloud>()->time = 10.0f;
    zone = &MakeZone(world, "ToiletZone");
    zone->type = SimpleTrigger::TriggerType::toiletZone;
    zone->bonusCloud = cloud->ref();
    enemy = MakeWalker(world, "Grandma", "enemy");
    // Two units above the player, who also waits at x = -50, so their boxes do not overlap while
    // both are parked.
    enemy->transform().SetPosition({kFar, 2.0f, 0.0f});
    Step();
    ASSERT_TRUE(game::GameManager::instance(world));
    manager = game::GameManager::instance(world).get();
  }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // Walks someone in; the zone hears it at the next fixed step, at the frame's game time.
  void WalkIn(GameObject* who) {
    who->transform().SetPosition({0.0f, 0.0f, 0.0f});
    Step();
  }
  // Arms the bonus so that the next frame's arrival comes `late` seconds after the player got up.
  void PlayerGotUp(float late) { zone->timeFromToilet = world.clock().time() + kDt - late; }

  // Searches from the newest line back. A line counts only if all of it is a number: "12 s" parses
  // as 12 but leaves characters over, and a line with no number at the front makes stof throw;
  // both are passed over.
  std::optional<float> LastNumberInLog() {
    const auto& lines = world.log().recent();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::size_t used = 0;
      try {
        const float value = std::stof(*it, &used);
        if (used == it->size()) return value;
      } catch (const std::exception&) {
      }
    }
    return std::nullopt;
  }
  game::PauseMenu& Menu() const { return *world.FindObjectOfType<game::PauseMenu>(); }
  game::Follow& Camera() const { return *world.Find("Main Camera")->GetComponent<game::Follow>(); }
  // Null while no cloud has been spawned, so callers must check before using it. The scene's own
  // "Cloud" is the template and is never returned.
  engine::Text* CloudLabel() const {
    GameObject* copy = world.Find("Cloud(Clone)");
    return copy ? copy->FindChild("Frame/Label")->GetComponent<engine::Text>() : nullptr;
  }

  testing_support::TempDir dir;
  engine::World world;
  SimpleTrigger* zone = nullptr;
  GameObject* enemy = nullptr;
  game::GameManager* manager = nullptr;
};

TEST_F(SimpleTriggerToiletTest, AnEnemyReachingTheSeatedPlayerEndsTheLevel) {
  world.FindObjectOfType<game::ToiletBar>()->timeFromEnable = 0.5f;
  // Runs the clock forward first, so that the arrival time and the 0.5 subtracted from it give a
  // clearly non-zero number to look for.
  Step(10);
  // Worked out before walking in, because WalkIn itself advances the clock by one frame.
  const float arrival = world.clock().time() + kDt;
  WalkIn(enemy);
  EXPECT_EQ(Camera().player.get(), enemy);
  EXPECT_EQ(Menu().state, game::PauseMenu::FlowState::GameOver);
  const std::optional<float> written = LastNumberInLog();
  ASSERT_TRUE(written);
  EXPECT_NEAR(*written, arrival - 0.5f, 1e-4f);
  EXPECT_TRUE(world.Find("ToiletZone"));
  // The zone was never armed with a time, so this arrival ends the level: no bonus cloud appears
  // and the zone stays.
  EXPECT_FALSE(world.Find("Cloud(Clone)"));
}

struct BonusCase : testing_support::NamedCase {
  float late;
  const char* text;
  glm::vec4 color;
};

class SimpleTriggerBonus : public SimpleTriggerToiletTest,
                           public ::testing::WithParamInterface<BonusCase> {};

TEST_P(SimpleTriggerBonus, ALateEnemyShowsTheBonusAndRemovesTheZone) {
  const BonusCase& c = GetParam();
  // A non-zero start shows that the delay is added to the stored time and does not replace it.
  manager->data.preToiletSummaryTime = 1.0f;
  Step(10);
  // Sets the zone's time to one frame from now minus the delay. WalkIn takes that one frame, so
  // the zone measures exactly c.late.
  PlayerGotUp(c.late);
  WalkIn(enemy);

  engine::Text* label = CloudLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, c.text);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(label->color[k], c.color[k], 1e-4f) << k;
  // The whole delay is added even past the window: a 10 second delay gives 11, although the bonus
  // itself has stopped at 0.
  EXPECT_NEAR(manager->data.preToiletSummaryTime, 1.0f + c.late, 1e-4f);
  const glm::vec3 at = world.Find("Cloud(Clone)")->transform().position();
  // The cloud appears at the enemy's place, moved by -5 in z.
  EXPECT_EQ(at, enemy->transform().position() + glm::vec3(0.0f, 0.0f, -5.0f));
  EXPECT_FALSE(world.Find("ToiletZone"));
  EXPECT_EQ(Menu().state, game::PauseMenu::FlowState::Default);
  EXPECT_NE(Camera().player.get(), enemy);
}

// The window is 7.5 seconds. At 2.5 a third of it is gone, so red is 1/3, green 2/3 and the bonus
// 66.67, shown as "x66.6" because the digits are cut, not rounded. At 0.5 a fifteenth is gone,
// which gives "x93.3". From 7.5 on the share stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Delays, SimpleTriggerBonus,
    ::testing::Values(
        BonusCase{"TwoAndAHalfSeconds", 2.5f, "x66.6", {1.0f / 3.0f, 2.0f / 3.0f, 0.0f, 1.0f}},
        BonusCase{"HalfASecond", 0.5f, "x93.3", {1.0f / 15.0f, 14.0f / 15.0f, 0.0f, 1.0f}},
        // Past the window the bonus is nothing, in red, and still well formed.
        BonusCase{"AtTheEndOfTheWindow", 7.5f, "x0.0", {1.0f, 0.0f, 0.0f, 1.0f}},
        BonusCase{"PastTheWindow", 10.0f, "x0.0", {1.0f, 0.0f, 0.0f, 1.0f}}),
    testing_support::CaseName{});

TEST_F(SimpleTriggerToiletTest, ThePlayerAndUntaggedObjectsAreIgnored) {
  GameObject* box = MakeWalker(world, "Box");
  GameObject* player = world.Find("Player");
  // Tries both states of the zone: unarmed, where an enemy would end the level, and armed, where
  // an enemy would earn the bonus.
  for (const bool gotUp : {false, true}) {
    if (gotUp) PlayerGotUp(1.0f);
    for (GameObject* who : {player, box}) {
      WalkIn(who);
      // Each visitor leaves before the next arrives, so every arrival meets an empty zone and
      // cannot be missed because someone is already inside.
      MoveTo(who, kFar);
      Step();
    }
    EXPECT_EQ(Camera().player.get(), player);
    EXPECT_EQ(Menu().state, game::PauseMenu::FlowState::Default);
    EXPECT_FALSE(world.Find("Cloud(Clone)"));
    EXPECT_TRUE(world.Find("ToiletZone"));
    EXPECT_FLOAT_EQ(manager->data.preToiletSummaryTime, 0.0f);
  }
}

TEST_F(SimpleTriggerToiletTest, GrainGoesToTheCamerasEffects) {
  auto* effects = world.Find("Main Camera")->GetComponent<game::PostProcessingAnimation>();
  effects->grain = 0.25f;
  zone->AddGrain(0.5f);
  zone->AddGrain(-0.125f);
  // 0.25 + 0.5 - 0.125: the amounts add up on top of the grain already set, and a negative one
  // lowers it.
  EXPECT_FLOAT_EQ(effects->grain, 0.625f);

  // The camera is only switched off, not destroyed, so effects stays valid and can show that the
  // failed call left the grain unchanged.
  world.Find("Main Camera")->SetActive(false);
  EXPECT_THROW(zone->AddGrain(1.0f), std::runtime_error);
  EXPECT_FLOAT_EQ(effects->grain, 0.625f);
}

}  // namespace
