/*
 * Builds small scenes as JSON text, calls the character controller's operations by name, steps the
 * world and reads back animator parameters, sprites, alphas, positions and parents. Tests on the
 * common stage go through Load first, because it fills the pointers that the fixture's short
 * readers dereference. The zone and interaction tests load scenes of their own and set just the
 * pointers they use. Each frame is an eighth of a second, so frame counts in the tests stand for
 * exact times: 8 frames are one second. Waits, fades and walks are checked by stepping to just
 * before and just after the moment they should end.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/level/InteractObject.h"
#include "game/level/RoomManager.h"
#include "game/level/SimpleTrigger.h"
#include "game/player/Stepper.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using engine::Value;
using game::NPCController;
using testing_support::CallByName;

namespace {

// A power of two, so that frame times add up exactly and waits of whole seconds end on a frame.
constexpr float kDt = 0.125f;

// The parts of the character's sprite rig, by their paths below the character.
const std::vector<std::string> kRig = {
    "Тело",
    "Тело/Бутылка",
    "Рука",
    "Рука/Бутылка (1)",
    "Голова_беспокоится_1",
    "Голова_беспокоится_1/Голова_беспокоится_2",
    "Голова_беспокоится_1/Голова_беспокоится_1",
    "Голова_беспокоится_1/Голова_говорит",
    "Голова_беспокоится_1/Голова_ужас",
};

// The rig as scene objects, every part showing the sprite "plain"; `without` leaves one part
// (and what hangs below it) out.
std::string RigJson(const std::string& without, const std::string& under = "") {
  // Works in two levels: the outer call takes the paths without a slash and calls itself with each
  // of them as `under` to get the children. A part left out is skipped before that inner call is
  // made, which is why its children go with it.
  std::string out;
  for (const std::string& path : kRig) {
    // "Рука/Бутылка (1)" splits into the parent "Рука" and the name "Бутылка (1)"; a path without
    // a slash has an empty parent and is its own name. Cutting by byte position is right for these
    // names, since a slash in UTF-8 is never part of another character.
    const std::size_t slash = path.find('/');
    const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    if (parent != under || path == without) continue;
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The comma goes before each object but the first, so the result can stand between the
    // brackets of a JSON array even when it is empty. The inner call passes no children, so a
    // third level in kRig would be dropped without notice.
    out += fmt::format(
        R"({}{{"name": "{}", "components": [{{"type": "SpriteRenderer", "fields": {{"sprite": "plain"}}}}],
            "children": [{}]}})",
        out.empty() ? "" : ",", name, under.empty() ? RigJson(without, path) : "");
  }
  return out;
}

// "Walker" (or another name), a character with its animator and rig standing at (2, 1, 0) in
// a room of "Street" (or at the top level when `room` is empty), a point "Far" to walk to, and
// "Wiring", whose event list calls operations by name as a scene's lists do.
struct StageOptions {
  // Must be "Yard", "Hall", "Attic" or empty. With another name the character is put nowhere and
  // Load fails when it looks for it.
  std::string room = "Yard";
  std::string name = "Walker";
  std::string withoutRigPart;
  std::string npcFields;  // more fields of the controller, each followed by a comma
  std::string wiring = "[]";
  bool footsteps = false;
  float scale = 1.0f;  // the character's own local scale

  // These setters assign and then yield the same object through the comma operator, so they can be
  // chained on a temporary. The returned reference is good until the end of the full expression,
  // which covers passing the chain straight to Load; it must not be kept in a reference variable.
  StageOptions& In(std::string r) { return room = std::move(r), *this; }
  StageOptions& Named(std::string n) { return name = std::move(n), *this; }
  StageOptions& Without(std::string part) { return withoutRigPart = std::move(part), *this; }
  StageOptions& Fields(std::string fields) { return npcFields = std::move(fields), *this; }
  StageOptions& Wired(std::string list) { return wiring = std::move(list), *this; }
  StageOptions& WithFootsteps() { return footsteps = true, *this; }
  StageOptions& Scaled(float s) { return scale = s, *this; }
};

// Puts the character into the scene once, either among the children of the room with the chosen
// name or at the top level. Optional pieces bring their own commas, so that the text stays valid
// JSON when they are left out.
std::string StageJson(const StageOptions& o) {
  const std::string stepper =
      o.footsteps
          ? R"(, {"type": "Stepper", "fields": {"timeToStep": 0.5, "clips": ["step"], "mixer": "GameMixer"}})"
          : "";
  // {0} to {4} are the name, the scale used on three axes, the extra controller fields, the
  // stepper and the rig. The extra fields stand in front of "walkSpeed", hence the comma each of
  // them must end with.
  const std::string walker = fmt::format(
      R"({{"name": "{0}", "tag": "enemy", "position": [2, 1, 0], "scale": [{1}, {1}, {1}], "components": [
            {{"type": "Animator"}}, {{"type": "SpriteRenderer", "fields": {{"sprite": "plain"}}}},
            {{"type": "NPCController", "fields": {{{2} "walkSpeed": 2, "points": [{{"object": "Far"}}]}}}}{3}],
          "children": [{4}]}})",
      o.name, o.scale, o.npcFields, stepper, RigJson(o.withoutRigPart));
  // `more` is pasted between two commas, so it has to hold at least one JSON member.
  auto room = [&](const char* name, const char* more) {
    return fmt::format(R"({{"name": "{}", {}, "children": [{}]}})", name, more,
                       o.room == name ? walker : "");
  };
  // When the character itself is called "Player", the separate player object is left out, so that
  // a lookup by that name can find just the one. The yard has a fade time of zero, while the hall
  // and the attic keep the RoomManager's own.
  return fmt::format(
      R"({{"objects": [
        {{"name": "GameManager", "components": [{{"type": "GameManager", "fields": {{"mixer": "GameMixer"}}}}]}},
        {}
        {{"name": "Far", "position": [8, 1, 0]}},
        {{"name": "Street", "children": [{}, {}, {}]}},
        {}
        {{"name": "Wiring", "components": [{{"type": "Recorder", "fields": {{"events": {}}}}}]}}]}})",
      o.name == "Player" ? "" : R"({"name": "Player", "tag": "Player"},)",
      room("Yard", R"("components": [{"type": "RoomManager", "fields": {"appearanceTime": 0}}])"),
      room("Hall", R"("components": [{"type": "RoomManager"}])"),
      room(
          "Attic",
          R"("position": [3, 1, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "RoomManager"}])"),
      o.room.empty() ? walker + "," : "", o.wiring);
}

// One event list entry of "Wiring" that calls `op` of the character with `argJson`.
std::string WiringJson(const std::string& targetPath, const std::string& op,
                       const std::string& argJson) {
  // The argument is pasted in as raw JSON, so a string must come with its quotes, as in
  // R"("bottle")".
  return fmt::format(R"([{{"target": "{}", "component": "NPCController", "op": "{}", "arg": {}}}])",
                     targetPath, op, argJson);
}

// Holds one world per test with the stage's character in it. The readers below look at the scene
// afresh on each call, so they give the state after the latest step; they don't check for null, so
// the part or room asked for has to exist.
class NPCPosesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    // The stage's JSON names these sprites and the clip "step", so they are registered here,
    // before a test loads it.
    for (const char* name : {"plain", "bottle"}) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      world.assets().Add<engine::Sprite>(name, sprite);
    }
    testing_support::AddClip(world, "step", 0.05f);
  }

  // Loads the stage and runs its first frame, in which the rooms hide; the yard, whose fades
  // take no time, is shown again at once.
  void Load(const StageOptions& options = {}) {
    // The pointers are taken before the first step and stay in use for the whole test. A test that
    // destroys the character must not read through them afterwards.
    ASSERT_EQ(world.LoadSceneText("Stage", StageJson(options), "Stage.json"), std::nullopt);
    walker = FindAnywhere(options.name);
    ASSERT_NE(walker, nullptr);
    npc = walker->GetComponent<NPCController>();
    animator = walker->GetComponent<engine::Animator>();
    Step();
    CallByName(Room("Yard"), "EnableRoom");
  }

  // Searches depth first from the roots and returns the first object with the name, or null. The
  // walk never asks whether an object is active, so it also reaches characters in hidden rooms.
  // The recursion goes through a std::function because a lambda can't call itself by name.
  GameObject* FindAnywhere(const std::string& name) const {
    std::function<GameObject*(GameObject&)> visit = [&](GameObject& o) -> GameObject* {
      if (o.name() == name) return &o;
      for (const auto& child : o.children()) {
        if (GameObject* found = visit(*child)) return found;
      }
      return nullptr;
    };
    for (const auto& root : world.roots()) {
      if (GameObject* found = visit(*root)) return found;
    }
    return nullptr;
  }
  GameObject* Street() const { return world.Find("Street"); }
  // Looks just below "Street" and dereferences what it finds, so the name has to be one of the
  // stage's three rooms.
  game::RoomManager& Room(const std::string& name) const {
    return *Street()->FindChild(name)->GetComponent<game::RoomManager>();
  }
  void RunWiring() { world.Find("Wiring")->GetComponent<testing_support::Recorder>()->RunEvents(); }

  // With no part given it reads the character's own renderer, otherwise the one at that path in
  // the rig.
  float Alpha(const std::string& part = "") const {
    GameObject* o = part.empty() ? walker : walker->FindChild(part);
    return o->GetComponent<engine::SpriteRenderer>()->color.a;
  }
  // A renderer without a sprite reads as an empty name, which differs from both "plain" and
  // "bottle" and so shows up as a failure.
  std::string SpriteOf(const std::string& part) const {
    const auto& sprite = walker->FindChild(part)->GetComponent<engine::SpriteRenderer>()->sprite;
    return sprite ? sprite->name : "";
  }
  // Null while the character hangs directly in its room. Otherwise this is an extra object between
  // room and character that carries a scale factor.
  GameObject* Control() const { return npc->scaleController.get(); }
  // The stage scales its objects alike on the three axes, so y alone stands for the apparent size,
  // with the scales of the control and the room included.
  float Size() const { return walker->transform().lossyScale().y; }
  glm::vec3 Position() const { return walker->transform().position(); }
  bool Walking() const { return static_cast<bool>(npc->curLeg); }
  float Now() const { return world.clock().time(); }
  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  bool Logged(const std::string& text) { return world.log().Contains(text); }

  // Declared before the world, and so destroyed after it: the folder is still there while the
  // world shuts down.
  testing_support::TempDir dir;
  engine::World world;
  GameObject* walker = nullptr;
  NPCController* npc = nullptr;
  engine::Animator* animator = nullptr;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- poses ---------------------------------------------------------------------------------

struct PoseCase : testing_support::NamedCase {
  // The operation called by name, then the animator parameter it is expected to write.
  const char* op;
  const char* parameter;
};

class NPCPose : public NPCPosesTest, public ::testing::WithParamInterface<PoseCase> {};

// The kind is checked as well as the value, because a trigger or number under the same name would
// not hold a pose. The parameter is asserted to exist first, since its kind is read through the
// pointer.
TEST_P(NPCPose, SetsItsAnimatorBoolBothWays) {
  Load();
  CallByName(*npc, GetParam().op, Value(true));
  Step();
  const engine::AnimatorParameter* p = animator->FindParameter(GetParam().parameter);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, engine::AnimatorParameterKind::Bool);
  EXPECT_TRUE(animator->GetBool(GetParam().parameter));
  CallByName(*npc, GetParam().op, Value(false));
  Step();
  EXPECT_FALSE(animator->GetBool(GetParam().parameter));
  EXPECT_FALSE(Logged("error"));
}

// In each case the first string is the test's name, which belongs to the NamedCase base and is
// therefore initialized first; the operation and the parameter follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, NPCPose,
    ::testing::Values(PoseCase{"Run", "Run", "run"}, PoseCase{"Squat", "Squat", "squat"},
                      PoseCase{"Wash", "Wash", "wash"}, PoseCase{"Prey", "Prey", "prey"},
                      PoseCase{"IdleItem", "IdleItem", "idleItem"}, PoseCase{"Sit", "Sit", "sit"},
                      PoseCase{"LadderWithoutFootsteps", "Ladder", "ladder"}),
    testing_support::CaseName{});

TEST_F(NPCPosesTest, AnimatorSpeedWritesTheSpeed) {
  Load();
  CallByName(*npc, "AnimatorSpeed", Value(0.25f));
  Step();
  EXPECT_EQ(animator->GetFloat("speed"), 0.25f);
}

struct SitCase : testing_support::NamedCase {
  const char* room;
  // Arguments of successive Sit calls, one frame apart. There must be at least one, as the last
  // decides the expected pose.
  std::vector<bool> calls;
  // The sum over the calls: each true adds 0.52 and each false takes 0.52 away, whatever the pose
  // was before. Two calls with true give 1.04, and a first call with false gives -0.52.
  float localShift;
  // The local shift times the room's scale: in the attic, at half scale, 0.52 becomes 0.26.
  float worldShift;
};

class NPCSit : public NPCPosesTest, public ::testing::WithParamInterface<SitCase> {};

TEST_P(NPCSit, EveryCallShiftsTheLocalPosition) {
  const SitCase& c = GetParam();
  Load(StageOptions().In(c.room));
  const glm::vec3 local = walker->transform().localPosition();
  const glm::vec3 world0 = Position();
  for (bool b : c.calls) {
    CallByName(*npc, "Sit", Value(b));
    Step();
  }
  ExpectNear(walker->transform().localPosition(), local + glm::vec3(0.0f, c.localShift, 0.0f));
  ExpectNear(Position(), world0 + glm::vec3(0.0f, c.worldShift, 0.0f));
  // The shift adds up over the calls, but the animator's bool just takes the last value.
  EXPECT_EQ(animator->GetBool("sit"), c.calls.back());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NPCSit,
    ::testing::Values(SitCase{"Up", "Yard", {true}, 0.52f, 0.52f},
                      SitCase{"UpAndDownAgain", "Yard", {true, false}, 0.0f, 0.0f},
                      SitCase{"TwiceUp", "Yard", {true, true}, 1.04f, 1.04f},
                      SitCase{"DownFirst", "Yard", {false}, -0.52f, -0.52f},
                      SitCase{"UpInAHalfScaleRoom", "Attic", {true}, 0.52f, 0.26f}),
    testing_support::CaseName{});

// Footsteps sound while walking, not while climbing.
TEST_F(NPCPosesTest, OnALadderTheFootstepsFallSilent) {
  Load(StageOptions().WithFootsteps());
  auto* stepper = walker->GetComponent<game::Stepper>();
  // Counts the sounds started so far under the character's "/Stepper" path. The count never falls
  // during the test, so the checks compare it with an earlier reading rather than with a fixed
  // number.
  auto steps = [&] {
    return std::count_if(
        world.Service<engine::Audio>().soundStarts().begin(),
        world.Service<engine::Audio>().soundStarts().end(),
        [&](const engine::SoundStart& s) { return s.objectPath == walker->Path() + "/Stepper"; });
  };
  // Moves the character by hand, 0.01 units a frame, instead of starting a leg. The steps
  // therefore depend on the object's motion and not on the controller's walking.
  auto walk = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      glm::vec3 local = walker->transform().localPosition();
      local.y += 0.01f;
      walker->transform().SetLocalPosition(local);
      Step();
    }
  };
  walk(1.0f);
  const auto before = steps();
  EXPECT_GT(before, 0);

  CallByName(*npc, "Ladder", Value(true));
  EXPECT_TRUE(animator->GetBool("ladder"));
  EXPECT_FALSE(stepper->enabled());
  // The character keeps moving for twice as long as in the first walk, which did make sounds. An
  // unchanged count must then come from the ladder and not from standing still.
  walk(2.0f);
  EXPECT_EQ(steps(), before);

  CallByName(*npc, "Ladder", Value(false));
  EXPECT_FALSE(animator->GetBool("ladder"));
  EXPECT_TRUE(stepper->enabled());
  walk(1.0f);
  EXPECT_GT(steps(), before);
}

// ---- running for a while -------------------------------------------------------------------

enum class Meanwhile { Nothing, SwitchedOff, Destroyed };

struct SwitchRunCase : testing_support::NamedCase {
  // The state before the switch. SwitchRun turns it round for three seconds, so the expected value
  // is its opposite until then and the same again afterwards.
  bool running;
  Meanwhile meanwhile;
};

class NPCSwitchRun : public NPCPosesTest, public ::testing::WithParamInterface<SwitchRunCase> {};

// The way back is a delayed call of the game manager, which outlives the character's object
// being switched off; a character destroyed meanwhile is left alone.
TEST_P(NPCSwitchRun, TheGameManagerSwitchesItBackAfterTheTime) {
  // The interruption comes one second in. The checks at 2.875 s and 3 s then enclose the frame in
  // which the way back is due.
  const SwitchRunCase& c = GetParam();
  Load();
  CallByName(*npc, "Run", Value(c.running));
  Step();
  CallByName(*npc, "SwitchRun", Value(3.0f));
  EXPECT_EQ(animator->GetBool("run"), !c.running);
  Step(8);
  if (c.meanwhile == Meanwhile::SwitchedOff) walker->SetActive(false);
  if (c.meanwhile == Meanwhile::Destroyed) world.Destroy(walker);
  Step(15);  // 2.875 s after the switch
  // The animator goes with its destroyed object, so its pointer must not be read in that case.
  if (c.meanwhile != Meanwhile::Destroyed) {
    EXPECT_EQ(animator->GetBool("run"), !c.running);
  }
  Step();  // 3 s
  if (c.meanwhile != Meanwhile::Destroyed) {
    EXPECT_EQ(animator->GetBool("run"), c.running);
  } else {
    EXPECT_EQ(FindAnywhere("Walker"), nullptr);
  }
  // One more second, so that trouble from a call that found its character gone would have time to
  // reach the log.
  Step(8);
  EXPECT_FALSE(Logged("error"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NPCSwitchRun,
    ::testing::Values(SwitchRunCase{"WalkingRunsForAWhile", false, Meanwhile::Nothing},
                      SwitchRunCase{"RunningWalksForAWhile", true, Meanwhile::Nothing},
                      SwitchRunCase{"SwitchedOffInBetween", false, Meanwhile::SwitchedOff},
                      SwitchRunCase{"DestroyedInBetween", false, Meanwhile::Destroyed}),
    testing_support::CaseName{});

// ---- random idle animations ----------------------------------------------------------------

class NPCIdleTest : public NPCPosesTest {
 protected:
  // The game times at which each idle trigger fired, read frame by frame for `seconds`.
  void Watch(float seconds) {
    // Reading a trigger here also consumes it, so one firing is noted once and not again on later
    // frames. The map gets an entry when a trigger fires and not before, which is why a test can
    // use fired.empty() to say that nothing happened.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      Step();
      for (const char* trigger : {"drink", "laugh", "play"}) {
        if (animator->ConsumeTrigger(trigger)) fired[trigger].push_back(Now());
      }
    }
  }
  std::map<std::string, std::vector<float>> fired;
};

// Checks the gaps between firings over ten minutes. Even if each wait took the full 14 seconds,
// 600 seconds would hold 42 of them, so the bound of 30 doesn't depend on luck with the seed.
TEST_F(NPCIdleTest, EachComesAWholeThreeToFourteenSecondsAfterTheLast) {
  world.random().Seed(5);
  Load(StageOptions().Fields(R"("randomDrink": true, "randomLaugh": true, "randomPlay": true,)"));
  Watch(600.0f);
  std::set<float> waits;
  for (const char* trigger : {"drink", "laugh", "play"}) {
    const std::vector<float>& times = fired[trigger];
    ASSERT_GT(times.size(), 30u) << trigger;
    float last = 0.0f;  // switched on when the scene loaded
    for (float t : times) {
      const float wait = t - last;
      // Comparing exactly with the rounded value works because eighths of a second add up without
      // error in a float at these sizes.
      EXPECT_EQ(wait, std::round(wait)) << trigger << " at " << t;
      EXPECT_GE(wait, 3.0f) << trigger << " at " << t;
      EXPECT_LE(wait, 14.0f) << trigger << " at " << t;
      waits.insert(wait);
      last = t;
    }
  }
  // Both ends have to turn up among the waits of the three routines together. A range that stopped
  // at 13 would fail here, and one that reached 15 would fail in the loop above.
  EXPECT_EQ(*waits.begin(), 3.0f);
  EXPECT_EQ(*waits.rbegin(), 14.0f);
  // Each routine draws its own waits.
  EXPECT_NE(fired["drink"], fired["laugh"]);
  EXPECT_NE(fired["laugh"], fired["play"]);
}

// Nothing comes at once: the flag counts when the wait that is running ends. The drink's first
// wait is the first number drawn after the seed, when the scene switches the character on.
TEST_F(NPCIdleTest, AFlagSwitchedOnDuringAWaitCountsAtItsEnd) {
  // A second generator with the same seed foretells the first draw. The seed has to be set before
  // Load, because the character draws while the scene is being loaded. Range leaves out its upper
  // bound, so the result is a whole number from 3 to 14.
  world.random().Seed(9);
  engine::Random draws(9);
  const float firstWait = static_cast<float>(draws.Range(3, 15));
  Load();
  // Load has already run one frame, so these 11 make 12 in all, or 1.5 s.
  Step(11);  // 1.5 s: every first wait lasts 3 s at least
  CallByName(*npc, "RandomDrink", Value(true));
  EXPECT_TRUE(npc->randomDrink);
  // Watching goes on until 15.5 s, past the longest possible first wait.
  Watch(14.0f);
  ASSERT_FALSE(fired["drink"].empty());
  // The clock started at zero with the wait, so the time of the first firing equals the wait
  // itself. Had the flag started a new wait, it would come at least 1.5 s later than the flag and
  // miss this number unless the draws happened to agree.
  EXPECT_EQ(fired["drink"].front(), firstWait);
  EXPECT_TRUE(fired["laugh"].empty());
  EXPECT_TRUE(fired["play"].empty());
}

TEST_F(NPCIdleTest, AFlagSwitchedOffDuringAWaitStopsItsAnimation) {
  Load(StageOptions().Fields(R"("randomDrink": true,)"));
  Step(11);
  CallByName(*npc, "RandomDrink", Value(false));
  // A minute is more than four of the longest waits, so a routine that ignored the flag would have
  // fired.
  Watch(60.0f);
  EXPECT_TRUE(fired["drink"].empty());
}

// Waits must not run on while the character is off: 30 seconds is longer than any wait, yet
// nothing may fire. After it is switched on again, the first waits count from that moment, and
// watching for 14 s just reaches the end of the longest.
TEST_F(NPCIdleTest, SwitchingTheCharacterOffStopsThemAndOnStartsThemAfresh) {
  Load(StageOptions().Fields(R"("randomDrink": true, "randomLaugh": true, "randomPlay": true,)"));
  walker->SetActive(false);
  Watch(30.0f);
  EXPECT_TRUE(fired.empty());
  const float on = Now();
  walker->SetActive(true);
  Watch(14.0f);
  for (const char* trigger : {"drink", "laugh", "play"}) {
    ASSERT_FALSE(fired[trigger].empty()) << trigger;
    EXPECT_GE(fired[trigger].front() - on, 3.0f) << trigger;
    EXPECT_LE(fired[trigger].front() - on, 14.0f) << trigger;
  }
}

// ---- items and heads -----------------------------------------------------------------------

struct DressCase : testing_support::NamedCase {
  const char* op;
  const char* without;  // a rig part left out, or ""
  // Paths of the parts that should show "bottle" afterwards. The rest of the rig is expected to
  // keep "plain".
  std::set<std::string> dressed;
};

class NPCDress : public NPCPosesTest, public ::testing::WithParamInterface<DressCase> {};

// The sprite comes from the scene's list by its asset name. A rig without one of the parts gets
// the sprite up to that part and a line in the log naming it.
TEST_P(NPCDress, TheSpriteGoesOnItsPartsInTurn) {
  // The operation runs through the scene's event list instead of a direct call, so the asset name
  // in the JSON has to be turned into a sprite on the way. The target is a full path from the
  // root, which fits the default room and name.
  const DressCase& c = GetParam();
  Load(StageOptions().Without(c.without).Wired(
      WiringJson("Street/Yard/Walker", c.op, R"("bottle")")));
  RunWiring();
  Step();
  for (const std::string& part : kRig) {
    // Passes over the part that was left out and what would hang below it.
    if (!walker->FindChild(part)) continue;
    EXPECT_EQ(SpriteOf(part), c.dressed.count(part) ? "bottle" : "plain") << part;
  }
  // The searched text has no closing quote, so leaving out "Рука" also matches a line that names
  // "Рука/Бутылка (1)". With a complete rig `without` is empty, and then no line of this kind may
  // be in the log at all.
  EXPECT_EQ(Logged(fmt::format("the rig has no part \"{}", c.without)), *c.without != '\0');
}

// The two cases with a missing part pin down the order of the work. Without the hand, the bottle
// on the body is already dressed. Without the inner head, the part handled before it is dressed,
// while the outer head, which comes after it, stays plain even though it exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, NPCDress,
    ::testing::Values(
        DressCase{"ItemInBothPlaces", "SetItemSprite", "", {"Тело/Бутылка", "Рука/Бутылка (1)"}},
        DressCase{"SilentHeadOnAllThree",
                  "SetSilenceHead",
                  "",
                  {"Голова_беспокоится_1/Голова_беспокоится_2",
                   "Голова_беспокоится_1/Голова_беспокоится_1", "Голова_беспокоится_1"}},
        DressCase{"TalkingHead", "SetTalkHead", "", {"Голова_беспокоится_1/Голова_говорит"}},
        DressCase{"HorrifiedHead", "SetHorrorHead", "", {"Голова_беспокоится_1/Голова_ужас"}},
        DressCase{"ItemWithoutAHand", "SetItemSprite", "Рука", {"Тело/Бутылка"}},
        DressCase{"SilentHeadWithoutItsInnerHead",
                  "SetSilenceHead",
                  "Голова_беспокоится_1/Голова_беспокоится_1",
                  {"Голова_беспокоится_1/Голова_беспокоится_2"}}),
    testing_support::CaseName{});

// Reads whether the renderers are enabled, for the two bottles and for the parts they hang on. The
// body and the hand must stay visible when the bottles are hidden.
TEST_F(NPCPosesTest, ItemActiveShowsAndHidesBothBottles) {
  Load();
  auto shown = [&](const std::string& part) {
    return walker->FindChild(part)->GetComponent<engine::SpriteRenderer>()->enabled();
  };
  CallByName(*npc, "ItemActive", Value(false));
  Step();
  EXPECT_FALSE(shown("Тело/Бутылка"));
  EXPECT_FALSE(shown("Рука/Бутылка (1)"));
  EXPECT_TRUE(shown("Тело"));
  EXPECT_TRUE(shown("Рука"));
  CallByName(*npc, "ItemActive", Value(true));
  Step();
  EXPECT_TRUE(shown("Тело/Бутылка"));
  EXPECT_TRUE(shown("Рука/Бутылка (1)"));
}

// ---- freezing ------------------------------------------------------------------------------

// The walk to "Far" is 6 units at 2 a second: 3 s.
TEST_F(NPCPosesTest, FreezingDuringAWalkDoesNotStopIt) {
  Load();
  npc->FollowPoint(0);
  // Four frames are half a second, which at 2 units a second takes the character from x = 2 to x =
  // 3. After the freeze the next four take it on to x = 4 at the same pace.
  Step(4);
  ExpectNear(Position(), {3, 1, 0});
  CallByName(*npc, "Freeze", Value(2.0f));
  EXPECT_TRUE(npc->freeze);
  EXPECT_TRUE(npc->IsInvoking("Unfreeze"));
  Step(4);
  ExpectNear(Position(), {4, 1, 0});
  EXPECT_TRUE(npc->freeze);
}

// The freeze starts first and the leg half a second into it. The leg exists from the moment it is
// asked for, but the position holds until the two seconds are over.
TEST_F(NPCPosesTest, ALegStartedWhileFrozenMovesOnlyAfterUnfreeze) {
  Load();
  CallByName(*npc, "Freeze", Value(2.0f));
  const float frozenAt = Now();
  Step(4);
  npc->FollowPoint(0);
  EXPECT_TRUE(Walking());
  // With the 4 frames before, 15 have passed since the freeze; the single step after the checks is
  // the sixteenth and completes the 2 seconds.
  Step(11);  // 1.875 s
  EXPECT_TRUE(npc->freeze);
  ExpectNear(Position(), {2, 1, 0});
  Step();
  EXPECT_FALSE(npc->freeze);
  const auto arrived = testing_support::StepUntil(
      world, [&] { return !Walking(); }, 4.0, kDt);
  ASSERT_TRUE(arrived.has_value());
  // The 3 s walk counts from the thaw and not from FollowPoint, so the arrival is due 5 s after
  // the freeze. Two frames of slack allow for the frames in which the leg starts and ends.
  EXPECT_NEAR(*arrived - frozenAt, 2.0f + 3.0f, 2 * kDt);
  ExpectNear(Position(), {8, 1, 0});
}

struct TwoFreezesCase : testing_support::NamedCase {
  float first;
  float gap;
  float second;
  // The smaller of `first` and `gap + second`. For 1, 0.5 and 3 it is 1, since the second call
  // would come at 3.5; for 3, 0.5 and 1 it is 1.5, before the first call at 3.
  float thawsAfter;
};

class NPCTwoFreezes : public NPCPosesTest, public ::testing::WithParamInterface<TwoFreezesCase> {};

// A second Freeze neither cancels nor puts off the Unfreeze already waiting, so two are pending
// and the earlier one ends the freeze for both.
TEST_P(NPCTwoFreezes, TheEarlierUnfreezeEndsTheFreeze) {
  const TwoFreezesCase& c = GetParam();
  Load();
  const float start = Now();
  CallByName(*npc, "Freeze", Value(c.first));
  Step(static_cast<int>(c.gap / kDt));
  CallByName(*npc, "Freeze", Value(c.second));
  const auto thawed = testing_support::StepUntil(
      world, [&] { return !npc->freeze; }, 4.0, kDt);
  ASSERT_TRUE(thawed.has_value());
  EXPECT_NEAR(*thawed - start, c.thawsAfter, 1e-4f);
  EXPECT_TRUE(npc->IsInvoking("Unfreeze"));  // the later call is still to come
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCTwoFreezes,
                         ::testing::Values(TwoFreezesCase{"ShortThenLong", 1.0f, 0.5f, 3.0f, 1.0f},
                                           TwoFreezesCase{"LongThenShort", 3.0f, 0.5f, 1.0f, 1.5f}),
                         testing_support::CaseName{});

// ---- the lost level ------------------------------------------------------------------------

struct GameOverCase : testing_support::NamedCase {
  // Zero counts as the right-hand side, as the last case shows.
  float playerDx;  // the player's x less the character's
  const char* turn;
  const char* notTurn;
};

class NPCGameOver : public NPCPosesTest, public ::testing::WithParamInterface<GameOverCase> {};

// The level is lost half a second into a walk. The leg must end where the character stands, and it
// must not reach "Far" or slide on during the four frames that follow.
TEST_P(NPCGameOver, TheCharacterStopsAndTurnsTowardsThePlayer) {
  const GameOverCase& c = GetParam();
  Load();
  npc->FollowPoint(0);
  Step(4);
  const glm::vec3 stoppedAt = Position();
  GameObject* player = world.Find("Player");
  // The player is put at another height too, so that the turn can be seen to depend on x alone.
  player->transform().SetPosition({stoppedAt.x + c.playerDx, -2.0f, 0.0f});
  CallByName(*npc, "GameOver", Value(player->ref()));
  Step(4);
  EXPECT_FALSE(Walking());
  ExpectNear(Position(), stoppedAt);
  EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
  EXPECT_TRUE(animator->GetTrigger(c.turn));
  EXPECT_FALSE(animator->GetTrigger(c.notTurn));
  EXPECT_TRUE(animator->GetBool("gameOver"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NPCGameOver,
    ::testing::Values(GameOverCase{"PlayerOnTheLeft", -3.0f, "turnLeft", "turnRight"},
                      GameOverCase{"PlayerOnTheRight", 3.0f, "turnRight", "turnLeft"},
                      GameOverCase{"PlayerLevelWithIt", 0.0f, "turnRight", "turnLeft"}),
    testing_support::CaseName{});

// ---- moving between rooms ------------------------------------------------------------------

struct RoomCase : testing_support::NamedCase {
  // The room the character starts in. The yard is shown after Load, while the attic is still
  // hidden, so a character from there starts with alpha 0.
  const char* from;
  float earlierFactor;  // a scale factor the character has before it moves; 1 for none
  const char* into;     // "" for its own object: up, out of its room
  // Shows the target room before the move. It must be false when `into` is empty, because there is
  // then no room of that name to show.
  bool intoShown;
  const char* landsIn;  // the path of the object it (or its scale control) then hangs below
  // The earlier factor times the old surroundings' scale over the new one's. From the yard at 1
  // into the attic at 0.5 it is 2, with an earlier factor of 0.8 it is 1.6, and from the attic up
  // to the street it is 0.5.
  float factor;         // the scale control's factor afterwards; 1 for none
  float alphaBefore;
  float alphaHalfway;
  float alphaAfter;
  float ownScale = 1.0f;  // the character's own local scale, which it keeps
};

class NPCSetParent : public NPCPosesTest, public ::testing::WithParamInterface<RoomCase> {
 protected:
  // Counts the scale controls in the whole scene by name. A second move or SetScale must replace
  // or remove the old control, and a leftover one would hang somewhere the character's own pointer
  // doesn't show.
  int ScaleControls() const {
    int count = 0;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
      if (o.name() == "Walker -scale-control") ++count;
      for (const auto& child : o.children()) visit(*child);
    };
    for (const auto& root : world.roots()) visit(*root);
    return count;
  }
};

// The character keeps its world position and apparent size whatever the new room's scale, and
// fades out into a hidden room or in out of one; fades take the half second of that room.
TEST_P(NPCSetParent, TheCharacterKeepsItsPlaceAndSizeAndFadesWithHiddenRooms) {
  const RoomCase& c = GetParam();
  Load(StageOptions().In(c.from).Scaled(c.ownScale));
  // Gives the character a scale control before the move, so that the new factor has to take the
  // old one into account.
  if (c.earlierFactor != 1.0f) CallByName(*npc, "SetScale", Value(c.earlierFactor));
  if (c.intoShown) CallByName(Room(c.into), "EnableRoom");
  // One second is twice a fade, so showing a room has finished before the starting values are
  // read.
  Step(8);
  const glm::vec3 position = Position();
  const float size = Size();
  EXPECT_NEAR(Alpha(), c.alphaBefore, 1e-6f);
  // Handing the character its own object is how a caller asks to move up, out of the room.
  GameObject* into = *c.into ? Street()->FindChild(c.into) : walker;

  CallByName(*npc, "SetParent", Value(into->ref()));
  // With a scale control in between, the control is what hangs in the room and the character hangs
  // below it, so the landing place is read one level higher.
  GameObject* top = Control() ? Control()->parent() : walker->parent();
  EXPECT_EQ(top ? top->Path() : "", c.landsIn);
  if (c.factor == 1.0f) {
    EXPECT_EQ(Control(), nullptr);
  } else {
    ASSERT_NE(Control(), nullptr);
    EXPECT_EQ(walker->parent(), Control());
    EXPECT_NEAR(Control()->transform().localScale().y, c.factor, 1e-6f);
  }
  // Place and size are compared before any step, so not even one frame may show the character
  // displaced. They are compared again after the fade.
  ExpectNear(Position(), position);
  EXPECT_NEAR(Size(), size, 1e-6f);
  // The correction goes into the control and never into the character's own scale. For the small
  // character with a factor, 0.9 * 1.6 * 0.5 gives 0.72 in the attic, the same as 0.9 * 0.8 in the
  // yard.
  EXPECT_NEAR(walker->transform().localScale().y, c.ownScale, 1e-6f);

  // Two frames are a quarter of a second, half of the fade. A part deep in the rig is read along
  // with the character, since they must fade together.
  Step(2);
  EXPECT_NEAR(Alpha(), c.alphaHalfway, 1e-6f);
  EXPECT_NEAR(Alpha("Рука/Бутылка (1)"), c.alphaHalfway, 1e-6f);
  Step(2);
  EXPECT_NEAR(Alpha(), c.alphaAfter, 1e-6f);
  EXPECT_NEAR(Alpha("Голова_беспокоится_1"), c.alphaAfter, 1e-6f);
  ExpectNear(Position(), position);
  EXPECT_NEAR(Size(), size, 1e-6f);
  EXPECT_EQ(ScaleControls(), c.factor == 1.0f ? 0 : 1);
  EXPECT_FALSE(Logged("error"));
}

// The last four cases repeat earlier ones with an own scale of 0.9. Their factors and alphas are
// the same as for the full-size character, so the own scale must not leak into the factor.
INSTANTIATE_TEST_SUITE_P(
    Cases, NPCSetParent,
    ::testing::Values(
        RoomCase{"IntoAHiddenRoom", "Yard", 1.0f, "Hall", false, "Street/Hall", 1.0f, 1, 0.5f, 0},
        RoomCase{"IntoAShownRoomOfHalfScale", "Yard", 1.0f, "Attic", true, "Street/Attic", 2.0f, 1,
                 1, 1},
        RoomCase{"IntoAHiddenRoomOfHalfScale", "Yard", 1.0f, "Attic", false, "Street/Attic", 2.0f,
                 1, 0.5f, 0},
        RoomCase{"IntoAHalfScaleRoomWithAFactorOfItsOwn", "Yard", 0.8f, "Attic", false,
                 "Street/Attic", 1.6f, 1, 0.5f, 0},
        RoomCase{"UpOutOfAHiddenHalfScaleRoom", "Attic", 1.0f, "", false, "Street", 0.5f, 0, 0.5f,
                 1},
        RoomCase{"UpOutOfAShownRoom", "Yard", 1.0f, "", false, "Street", 1.0f, 1, 1, 1},
        RoomCase{"ASmallCharacterIntoAHiddenRoom", "Yard", 1.0f, "Hall", false, "Street/Hall", 1.0f,
                 1, 0.5f, 0, 0.9f},
        RoomCase{"ASmallCharacterIntoAShownRoomOfHalfScale", "Yard", 1.0f, "Attic", true,
                 "Street/Attic", 2.0f, 1, 1, 1, 0.9f},
        RoomCase{"ASmallCharacterWithAFactorIntoAHalfScaleRoom", "Yard", 0.8f, "Attic", false,
                 "Street/Attic", 1.6f, 1, 0.5f, 0, 0.9f},
        RoomCase{"ASmallCharacterUpOutOfAHiddenHalfScaleRoom", "Attic", 1.0f, "", false, "Street",
                 0.5f, 0, 0.5f, 1, 0.9f}),
    testing_support::CaseName{});

// The player's own object changes rooms without fades, and an empty parent takes it up.
TEST_F(NPCPosesTest, ThePlayerMovesBetweenRoomsWithoutFading) {
  // The attic is still hidden here, so another character would have faded to 0 within the second
  // that is stepped below.
  Load(StageOptions().Named("Player"));
  const glm::vec3 position = Position();
  CallByName(*npc, "SetParent", Value(Street()->FindChild("Attic")->ref()));
  ASSERT_NE(Control(), nullptr);
  EXPECT_EQ(Control()->parent(), Street()->FindChild("Attic"));
  EXPECT_NEAR(Size(), 1.0f, 1e-6f);
  Step(8);
  EXPECT_EQ(Alpha(), 1.0f);

  CallByName(*npc, "SetParent", Value());
  // The attic needed a factor of 2, and going up multiplies it by 0.5. The result is 1, so the
  // control is taken away again instead of staying with no effect.
  EXPECT_EQ(Control(), nullptr);
  EXPECT_EQ(walker->parent(), Street());
  ExpectNear(Position(), position);
  EXPECT_NEAR(Size(), 1.0f, 1e-6f);
  EXPECT_FALSE(Logged("error"));
}

struct RefusedRoomCase : testing_support::NamedCase {
  const char* from;
  const char* into;  // "Far" has no RoomManager; "" for its own object; "none" for no object
  // A piece of the expected log line, not the whole of it.
  const char* logged;
};

class NPCSetParentRefused : public NPCPosesTest,
                            public ::testing::WithParamInterface<RefusedRoomCase> {};

// A refusal has to leave everything as it was: the parent, the scale control, the position and,
// after half a second in which a fade would have shown, the alpha.
TEST_P(NPCSetParentRefused, NothingMovesAndTheLogSaysWhy) {
  const RefusedRoomCase& c = GetParam();
  Load(StageOptions().In(c.from));
  GameObject* parent = walker->parent();
  const glm::vec3 position = Position();
  const std::string into = c.into;
  // An empty value is refused for this character, although the same argument moves the player up.
  // For other characters the way up is their own object.
  Value arg = into == "none" ? Value()
              : into.empty() ? Value(walker->ref())
                             : Value(world.Find(c.into)->ref());
  CallByName(*npc, "SetParent", arg);
  Step(4);
  EXPECT_EQ(walker->parent(), parent);
  EXPECT_EQ(Control(), nullptr);
  ExpectNear(Position(), position);
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_TRUE(Logged(c.logged)) << world.log().recent().back();
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCSetParentRefused,
                         ::testing::Values(RefusedRoomCase{"IntoAnObjectThatIsNoRoom", "Yard",
                                                           "Far", "\"Far\" has no RoomManager"},
                                           RefusedRoomCase{"IntoNothing", "Yard", "none",
                                                           "SetParent needs a room"},
                                           RefusedRoomCase{"UpFromTheTopLevel", "", "",
                                                           "the character stands in no room"}),
                         testing_support::CaseName{});

// ---- switches ------------------------------------------------------------------------------

// Zones below "Zones" with their first targets; "Asleep" ones are switched off in the scene.
constexpr const char* kZones = R"({"objects": [
  {"name": "Player"}, {"name": "Grandma"},
  {"name": "Walker", "components": [{"type": "Animator"}, {"type": "NPCController"}]},
  {"name": "Zones", "children": [
    {"name": "Watch", "components": [{"type": "BoxCollider"},
      {"type": "SimpleTrigger", "fields": {"targets": [{"object": "Player"}]}}]},
    {"name": "Asleep", "components": [{"type": "BoxCollider"},
      {"type": "SimpleTrigger", "enabled": false, "fields": {"targets": [{"object": "Player"}]}}]},
    {"name": "Other", "components": [{"type": "BoxCollider"},
      {"type": "SimpleTrigger", "fields": {"targets": [{"object": "Grandma"}]}}]},
    {"name": "OtherAsleep", "components": [{"type": "BoxCollider"},
      {"type": "SimpleTrigger", "enabled": false, "fields": {"targets": [{"object": "Grandma"}]}}]},
    {"name": "PlayerSecond", "components": [{"type": "BoxCollider"},
      {"type": "SimpleTrigger", "fields": {"targets": [{"object": "Grandma"}, {"object": "Player"}]}}]},
    {"name": "Empty", "components": [{"type": "BoxCollider"}, {"type": "SimpleTrigger"}]},
    {"name": "Deep", "children": [
      {"name": "Inner", "components": [{"type": "BoxCollider"},
        {"type": "SimpleTrigger", "fields": {"targets": [{"object": "Player"}]}}]},
      {"name": "InnerAsleep", "components": [{"type": "BoxCollider"},
        {"type": "SimpleTrigger", "enabled": false, "fields": {"targets": [{"object": "Player"}]}}]}]}]}]})";

struct CleanerCase : testing_support::NamedCase {
  const char* op;
  // The expected state of each zone by its path below "Zones", including those the operation must
  // leave alone.
  std::map<std::string, bool> enabled;
};

// Uses its own scene in place of the stage, so of the fixture's pointers it sets just `npc`.
class NPCCleanerSmart : public NPCPosesTest, public ::testing::WithParamInterface<CleanerCase> {};

// Only the zones directly below the target that watch the player first are switched.
TEST_P(NPCCleanerSmart, SwitchesTheZonesThatWatchThePlayerFirst) {
  // Zones that start off are listed beside zones that start on, so that both directions can be
  // seen to change something: disabling shows in "Watch" and enabling in "Asleep".
  ASSERT_EQ(world.LoadSceneText("Zones", kZones, "Zones.json"), std::nullopt);
  Step();
  npc = world.Find("Walker")->GetComponent<NPCController>();
  GameObject* zones = world.Find("Zones");
  CallByName(*npc, GetParam().op, Value(zones->ref()));
  Step();
  for (const auto& [path, enabled] : GetParam().enabled) {
    EXPECT_EQ(zones->FindChild(path)->GetComponent<game::SimpleTrigger>()->enabled(), enabled)
        << path;
  }
}

// "PlayerSecond" has the player in its list but not in first place, and "Empty" has no first
// target to look at, so neither may change. "Deep/Inner" and "Deep/InnerAsleep" do watch the
// player first but lie one level too far down.
INSTANTIATE_TEST_SUITE_P(Cases, NPCCleanerSmart,
                         ::testing::Values(CleanerCase{"Disable",
                                                       "CleanerSmartDisable",
                                                       {{"Watch", false},
                                                        {"Asleep", false},
                                                        {"Other", true},
                                                        {"OtherAsleep", false},
                                                        {"PlayerSecond", true},
                                                        {"Empty", true},
                                                        {"Deep/Inner", true},
                                                        {"Deep/InnerAsleep", false}}},
                                           CleanerCase{"Enable",
                                                       "CleanerSmartEnable",
                                                       {{"Watch", true},
                                                        {"Asleep", true},
                                                        {"Other", true},
                                                        {"OtherAsleep", false},
                                                        {"PlayerSecond", true},
                                                        {"Empty", true},
                                                        {"Deep/Inner", true},
                                                        {"Deep/InnerAsleep", false}}}),
                         testing_support::CaseName{});

// One interaction in use and one prepared: the switch swaps to the prepared one, once.
TEST_F(NPCPosesTest, SwitchInteractObjectComponentSwapsToThePreparedInteraction) {
  // The enabled interaction has type 0 and the disabled one type 1, so the type that is left
  // afterwards tells which of the two was removed.
  ASSERT_EQ(world.LoadSceneText("Swap", R"({"objects": [
    {"name": "Walker", "components": [{"type": "Animator"}, {"type": "NPCController"},
      {"type": "InteractObject", "fields": {"type": 0}},
      {"type": "InteractObject", "enabled": false, "fields": {"type": 1}}]}]})",
                                "Swap.json"),
            std::nullopt);
  walker = world.Find("Walker");
  npc = walker->GetComponent<NPCController>();
  Step();
  using Type = game::InteractObject::TypeOfInteract;

  CallByName(*npc, "SwitchInteractObjectComponent");
  // The count is read after a frame, when the removed component is gone from the object.
  Step();
  std::vector<game::InteractObject*> items = walker->GetComponents<game::InteractObject>();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->type, Type::Dialog);
  EXPECT_TRUE(items[0]->enabled());

  // Nothing is prepared any more, so a second call removes the interaction in use and leaves the
  // character with none.
  CallByName(*npc, "SwitchInteractObjectComponent");
  Step();
  EXPECT_TRUE(walker->GetComponents<game::InteractObject>().empty());
}

// The object can still be found right after the call, so code that runs later in the same frame
// may reach it. After the step it is looked up by name and not through `walker`, which no longer
// points to a living object.
TEST_F(NPCPosesTest, DestroyObjectRemovesTheCharacterAtTheEndOfTheFrame) {
  Load();
  CallByName(*npc, "DestroyObject");
  EXPECT_NE(FindAnywhere("Walker"), nullptr);
  Step();
  EXPECT_EQ(FindAnywhere("Walker"), nullptr);
}

}  // namespace
