// Animator controllers: states chosen by parameter conditions, their clips over the rig's parts.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::Animator;
using engine::GameObject;

namespace {

// Fifty frames make one second, so frame counts below read as time: 10 frames are 0.2 s, 30 are
// 0.6 s.
constexpr float kDt = 0.02f;

// Base: idle bobs the body up by 0.5 over 1 s; walk (0.4 s, at the speed's magnitude) shows
// Step1 for its first half and Step2 for its second; hop is a 0.5 s one-shot back to idle;
// sit comes from any state while "sit" is set. Face: the root's x scale follows the speed's sign.
constexpr const char* kController = R"({"layers": [
  {"name": "Base", "states": [
    {"name": "idle", "length": 1, "tracks": [
      {"path": "Body", "property": "position.y", "curve": [[0, 0], [1, 0.5]]}],
     "transitions": [{"to": "hop", "when": [{"trigger": "hop"}]},
                     {"to": "walk", "when": [{"float": "speed", "greater": 0.5, "magnitude": true}]}]},
    {"name": "walk", "length": 0.4, "speed": "speed", "tracks": [
      {"path": "Legs", "property": "active", "steps": [[0, false]]},
      {"path": "Step1", "property": "active", "steps": [[0, true], [0.2, false]]},
      {"path": "Step2", "property": "active", "steps": [[0, false], [0.2, true]]}],
     "transitions": [{"to": "idle", "when": [{"float": "speed", "less": 0.5, "magnitude": true}]}]},
    {"name": "hop", "length": 0.5, "loop": false, "tracks": [
      {"path": "Body", "property": "scale.y", "curve": [[0, 1], [0.5, 2]]},
      {"path": "Body", "property": "sprite", "steps": [[0, "hopping"]]}],
     "transitions": [{"to": "idle", "exitTime": 1}]},
    {"name": "sit", "length": 1, "tracks": [
      {"path": "Legs", "property": "scale.y", "curve": [[0, 0.5]]}],
     "transitions": [{"to": "idle", "when": [{"bool": "sit", "is": false}]}]}],
   "any": [{"to": "sit", "when": [{"bool": "sit", "is": true}]}]},
  {"name": "Face", "states": [
    {"name": "right", "length": 1, "tracks": [],
     "transitions": [{"to": "left", "when": [{"float": "speed", "less": -0.001}]}]},
    {"name": "left", "length": 1, "tracks": [{"property": "scale.x", "curve": [[0, -1]]}],
     "transitions": [{"to": "right", "when": [{"float": "speed", "greater": 0.001}]}]}]}]})";

// The rest pose is deliberately not the identity: the root has scale 2 and Body sits at y 2, so
// the tests can tell a track that works relative to the rest pose from one that writes its raw
// value. The child names must match the track paths in kController, and the parameter kinds must
// match its conditions.
constexpr const char* kRig = R"({"objects": [{"name": "Hero", "scale": [2, 2, 2], "components": [
    {"type": "Animator", "fields": {"controller": "Hero",
     "parameters": [{"name": "speed", "kind": "float"}, {"name": "sit", "kind": "bool"},
                    {"name": "hop", "kind": "trigger"}]}}],
  "children": [
    {"name": "Body", "position": [0, 2, 0],
     "components": [{"type": "SpriteRenderer", "fields": {"sprite": "standing"}}]},
    {"name": "Legs"},
    {"name": "Step1", "active": false},
    {"name": "Step2", "active": false}]}]})";

// The name is both the asset key and the sprite's own name. Tracks and scene fields refer to
// sprites by that key.
void AddSprite(engine::World& world, const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  world.assets().Add<engine::Sprite>(name, sprite);
}

// Loads the rig into a fresh world for each test. hero and animator point into that world, so they
// are valid only after Load and while the world keeps the object.
class AnimatorStatesTest : public ::testing::Test {
 protected:
  // The order matters: the component types must be registered before the scene is read, and the
  // sprites must be assets before the controller is parsed, because the parser refuses a sprite
  // name it cannot find.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterAnimRenderTypes();
    AddSprite(world, "standing");
    AddSprite(world, "hopping");
    Load(kController, kRig);
  }

  // The controller is stored under "Hero", the name the rig's Animator field asks for, before the
  // scene that refers to it is loaded.
  void Load(const std::string& controller, const std::string& rig) {
    world.assets().Add<engine::AnimatorController>(
        "Hero", engine::ParseAnimatorController(controller, "Hero", "Hero.json", world.assets()));
    const auto error = world.LoadSceneText("Rig", rig, "Rig.json");
    // A fatal failure here returns from Load alone and leaves the pointers null, but GoogleTest
    // then skips the test body, so they are not used.
    ASSERT_EQ(error, std::nullopt) << *error;
    hero = world.Find("Hero");
    animator = hero->GetComponent<Animator>();
  }

  void Step(int frames) { testing_support::Step(world, frames, kDt); }
  // The path is relative to the root and must name an existing child, since the result is
  // dereferenced unchecked.
  GameObject& Part(const char* path) const { return *hero->FindChild(path); }
  // Returns a copy, so the name stays valid when later frames change the state.
  std::string Base() const { return std::string(animator->CurrentState("Base")); }

  engine::World world;
  GameObject* hero = nullptr;
  Animator* animator = nullptr;
};

// A change of parameters, then frames.
struct Change {
  std::function<void(Animator&)> set;
  // One frame is enough for a transition whose conditions hold; only waiting for a clip to run out
  // needs more.
  int frames = 1;
};

// The case name comes from the NamedCase base, so it is the first value in each row's braces.
struct TransitionCase : testing_support::NamedCase {
  std::vector<Change> changes;
  std::string expected;
};

class AnimatorTransitionTest : public AnimatorStatesTest,
                               public ::testing::WithParamInterface<TransitionCase> {};

// Applies the changes in order, each followed by its own frames, and checks only the state reached
// at the end.
TEST_P(AnimatorTransitionTest, ParameterChangesLeadToTheState) {
  // The first frame enters idle, which gives every row the same starting state.
  Step(1);
  ASSERT_EQ(Base(), "idle");
  for (const Change& change : GetParam().changes) {
    // The parameter is set before the frames run, so the first of them already sees it.
    change.set(*animator);
    Step(change.frames);
  }
  EXPECT_EQ(Base(), GetParam().expected);
}

// The value is captured by copy because the table keeps the function long after this call has
// returned.
auto Speed(float v) {
  return [v](Animator& a) { a.SetFloat("speed", v); };
}
auto Sit(bool b) {
  return [b](Animator& a) { a.SetBool("sit", b); };
}
auto Hop() {
  return [](Animator& a) { a.SetTrigger("hop"); };
}

// The numbers sit on purpose around the controller's limits. A speed of -0.01 has magnitude 0.01,
// below 0.5, so Base stays in idle although the sign is negative. Hop with 30 frames runs 0.6 s,
// past the 0.5 s one-shot, so the state is idle again.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorTransitionTest,
    ::testing::Values(TransitionCase{"WalkingSpeedWalks", {{Speed(1)}}, "walk"},
                      TransitionCase{"WalkingLeftWalksByTheMagnitude", {{Speed(-1)}}, "walk"},
                      TransitionCase{"StandingFacingLeftStaysIdle", {{Speed(-0.01f)}}, "idle"},
                      TransitionCase{"StoppingGoesBackToIdle", {{Speed(1)}, {Speed(0)}}, "idle"},
                      TransitionCase{"ATriggerStartsTheOneShot", {{Hop()}}, "hop"},
                      TransitionCase{"TheOneShotReturnsAfterItsLength", {{Hop(), 30}}, "idle"},
                      TransitionCase{"ABoolLeadsFromAnyState", {{Speed(1)}, {Sit(true)}}, "sit"},
                      TransitionCase{"ClearingTheBoolLeaves", {{Sit(true)}, {Sit(false)}}, "idle"},
                      TransitionCase{"AnyStateWinsOverTheStatesOwn",
                                     {{[](Animator& a) {
                                       // Both conditions become true before the same frame: idle's
                                       // own way to walk and the layer's way to sit. The "any"
                                       // transition is the one taken.
                                       a.SetBool("sit", true);
                                       a.SetFloat("speed", 1);
                                     }}},
                                     "sit"}),
    testing_support::CaseName{});

TEST_F(AnimatorStatesTest, ATriggerIsUsedUpByTheTransitionThatTakesIt) {
  Step(1);
  animator->SetTrigger("hop");
  // Idle takes the trigger within this frame and clears it in doing so.
  Step(1);
  EXPECT_EQ(Base(), "hop");
  EXPECT_FALSE(animator->GetTrigger("hop"));
  // The trigger set during the one-shot is kept until idle can take it.
  animator->SetTrigger("hop");
  // 0.2 s into the 0.5 s hop. Its only transition waits for the exit time and does not look at the
  // trigger, so the trigger stays set.
  Step(10);
  EXPECT_TRUE(animator->GetTrigger("hop"));
  // 0.6 s after the first hop began. It ended at 0.5 s, idle was entered, and idle took the
  // waiting trigger, so this is a second hop.
  Step(20);
  EXPECT_EQ(Base(), "hop");
  EXPECT_FALSE(animator->GetTrigger("hop"));
}

TEST_F(AnimatorStatesTest, ALoopCyclesItsPosesAtTheSpeedsMagnitude) {
  Step(1);
  // The sign does not matter to Base: magnitude 1 passes the 0.5 limit and plays the clip forwards
  // at its normal rate.
  animator->SetFloat("speed", -1.0f);
  Step(1);  // enters walk
  std::vector<std::string> shown;
  for (int frame = 0; frame < 40; ++frame) {  // 0.8 s: two cycles of 0.4 s
    Step(1);
    const bool one = Part("Step1").activeSelf();
    const bool two = Part("Step2").activeSelf();
    // The tracks of Step1 and Step2 switch at the same clip time, so each frame must show exactly
    // one of them, with no gap or overlap.
    ASSERT_NE(one, two) << "frame " << frame;
    ASSERT_FALSE(Part("Legs").activeSelf());
    const std::string pose = one ? "1" : "2";
    // Records a pose only when it differs from the last one, which reduces 40 frames to the order
    // of the changes.
    if (shown.empty() || shown.back() != pose) shown.push_back(pose);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "1", "2"}));

  // At half the speed a pose lasts twice as long: 0.2 s of the clip take 0.4 s.
  animator->SetFloat("speed", 0.0f);
  // Speed 0 leads back to idle, so the next entry to walk starts its clip from the beginning and
  // the times below count from there.
  Step(1);
  // Just above the 0.5 limit, so walk is entered, and slow enough to show that the rate follows
  // the parameter.
  animator->SetFloat("speed", 0.6f);
  Step(1);
  ASSERT_EQ(Base(), "walk");
  Step(15);  // 0.3 s, 0.18 s of the clip
  EXPECT_TRUE(Part("Step1").activeSelf());
  Step(5);  // 0.4 s, 0.24 s of the clip
  EXPECT_TRUE(Part("Step2").activeSelf());
}

TEST_F(AnimatorStatesTest, TracksMoveFromTheRestPoseAndLeavingAStateReturnsToIt) {
  // The first frame enters idle and the other 25 advance it by 0.5 s. The curve gives 0.25 there,
  // added to Body's rest height of 2. The tolerance of 0.02 is two frames of movement, at 0.01 a
  // frame.
  Step(26);  // 0.5 s of idle
  EXPECT_NEAR(Part("Body").transform().localPosition().y, 2.25f, 0.02f);
  animator->SetBool("sit", true);
  Step(1);
  // Sit has no track for Body, so its height must be back at the rest value and not stay where
  // idle left it.
  EXPECT_FLOAT_EQ(Part("Body").transform().localPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(Part("Legs").transform().localScale().y, 0.5f);
  animator->SetBool("sit", false);
  Step(1);
  EXPECT_FLOAT_EQ(Part("Legs").transform().localScale().y, 1.0f);
}

TEST_F(AnimatorStatesTest, AOneShotHoldsItsLastPoseAndSwapsTheSpriteBack) {
  Step(1);
  animator->SetTrigger("hop");
  Step(1);
  // The component is fetched once and read again after the hop, so the swap back is seen on the
  // same renderer.
  auto* body = Part("Body").GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(body->sprite.name, "hopping");
  Step(20);  // 0.4 s of 0.5
  // The curve rises from 1 to 2 in 0.5 s, so at 0.4 s it is at 1.8. A frame moves it by 0.04,
  // which the tolerance covers.
  EXPECT_NEAR(Part("Body").transform().localScale().y, 1.8f, 0.05f);
  EXPECT_EQ(Base(), "hop");
  // Now 25 frames, or 0.5 s, since the hop began. The exit time of 1 therefore counts clip
  // lengths, not seconds; as seconds it would need 50 frames.
  Step(5);
  EXPECT_EQ(Base(), "idle");
  // Idle animates neither the scale nor the sprite of Body, so both return to what the scene gave
  // them.
  EXPECT_FLOAT_EQ(Part("Body").transform().localScale().y, 1.0f);
  EXPECT_EQ(body->sprite.name, "standing");
}

TEST_F(AnimatorStatesTest, LayersPlaySideBySideAndAScaleMirrorsTheRestScale) {
  Step(1);
  animator->SetFloat("speed", -1.0f);
  Step(1);
  EXPECT_EQ(Base(), "walk");
  EXPECT_EQ(animator->CurrentState("Face"), "left");
  // The track's -1 multiplies the rest scale of 2, which mirrors the figure without changing its
  // size. The y scale has no track and stays.
  EXPECT_FLOAT_EQ(hero->transform().localScale().x, -2.0f);
  EXPECT_FLOAT_EQ(hero->transform().localScale().y, 2.0f);
  // One value, two answers: 0.01 is below the 0.5 magnitude Base needs for walk, yet above the
  // 0.001 at which Face turns right. That state has no tracks, so the x scale returns to its rest
  // value.
  animator->SetFloat("speed", 0.01f);
  Step(1);
  EXPECT_EQ(Base(), "idle");
  EXPECT_EQ(animator->CurrentState("Face"), "right");
  EXPECT_FLOAT_EQ(hero->transform().localScale().x, 2.0f);
}

TEST_F(AnimatorStatesTest, StandsStillWhileTheClockIsStopped) {
  Step(1);
  animator->SetFloat("speed", 1.0f);
  Step(1);
  world.clock().timeScale = 0.0f;
  const bool before = Part("Step1").activeSelf();
  // On a running clock this would be 0.6 s, one and a half walk cycles.
  Step(30);
  EXPECT_EQ(Part("Step1").activeSelf(), before);
  EXPECT_EQ(Base(), "walk");
}

TEST_F(AnimatorStatesTest, ASteadyFrameAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "no allocation counter";
  animator->SetFloat("speed", 1.0f);
  // A whole cycle is 0.4 s and this runs 0.6 s, so whatever is allocated on first use is done
  // before counting starts.
  Step(30);  // the walk cycle has switched every pose once
  const testing_support::AllocationCount count;
  // 1.2 s, about three cycles, so pose switches are measured as well as the frames between them.
  Step(60);
  EXPECT_EQ(count.allocations(), 0u);
}

TEST_F(AnimatorStatesTest, ARigWithoutAChildTheControllerNamesIsRefusedNamingIt) {
  // A second world has its own assets, so the sprites and the controller are added again before
  // its scene is loaded.
  engine::World other;
  AddSprite(other, "standing");
  AddSprite(other, "hopping");
  other.assets().Add<engine::AnimatorController>(
      "Hero", engine::ParseAnimatorController(kController, "Hero", "Hero.json", other.assets()));
  std::string rig = kRig;
  rig.replace(rig.find(R"({"name": "Step2", "active": false})"),
              std::string(R"({"name": "Step2", "active": false})").size(), R"({"name": "Tail"})");
  // The missing child is not a load error. It shows only in the Animator's empty state and in the
  // log.
  ASSERT_EQ(other.LoadSceneText("Rig", rig, "Rig.json"), std::nullopt);
  testing_support::Step(other, 5, kDt);
  auto* refused = other.Find("Hero")->GetComponent<Animator>();
  // Speed is never set, so walk would not have been entered; the controller is still refused as a
  // whole, and not even idle plays.
  EXPECT_EQ(refused->CurrentState("Base"), "");
  EXPECT_TRUE(
      other.log().Contains("Hero.json: state 'walk' animates the child 'Step2', which "
                           "'Hero' lacks"))
      << (other.log().recent().empty() ? "" : other.log().recent().back());
}

// One edit to kController, from one text to another, and the complete message the parser must give
// for it.
struct BadController : testing_support::NamedCase {
  std::string from;
  std::string to;
  std::string expected;
};

class AnimatorControllerErrorTest : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrorTest, NamesTheFileTheStateAndTheFault) {
  engine::Assets assets;
  // The controller names this one sprite. Without it each row would fail on the sprite, not on its
  // own fault.
  assets.Add<engine::Sprite>("hopping", std::make_shared<engine::Sprite>());
  std::string text = kController;
  // Only the first match is replaced, which decides the state named in the message: "scale.y"
  // occurs in hop and in sit, and the edit hits hop.
  const std::size_t at = text.find(GetParam().from);
  // Guards the table: if kController changes and the text is gone, the row fails here and does not
  // test an unedited controller.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, GetParam().from.size(), GetParam().to);
  try {
    engine::ParseAnimatorController(text, "Hero", "animators/Hero.json", assets);
    FAIL() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().expected);
  }
}

// The messages lead from the file through layer and state down to the track or transition index,
// counted from 0. NotJson breaks the very first key, so its message can name only the file and the
// position.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerErrorTest,
    ::testing::Values(
        BadController{"UnknownProperty", R"("property": "scale.y")", R"("property": "size.y")",
                      "animators/Hero.json: layer 'Base': state 'hop': track 0: unknown property "
                      "'size.y' (position.x|y|z, rotation.z, scale.x|y|z, active or sprite)"},
        BadController{"TransitionToAStateThatIsNotThere", R"("to": "hop")", R"("to": "jump")",
                      "animators/Hero.json: layer 'Base': state 'idle': transition 0: leads to "
                      "'jump', which is no state of this layer"},
        BadController{"SpriteThatIsNotAnAsset", R"("hopping")", R"("flying")",
                      "animators/Hero.json: layer 'Base': state 'hop': track 1: unknown sprite "
                      "'flying'"},
        BadController{"StateWithoutALength", R"("length": 0.4, )", "",
                      "animators/Hero.json: layer 'Base': state 'walk': missing \"length\""},
        BadController{"NotJson", R"({"layers")", "{layers",
                      "animators/Hero.json: not valid JSON at byte 1: syntax error while parsing "
                      "object key - invalid literal; last read: '{l'; expected string literal"}),
    testing_support::CaseName{});

}  // namespace
