/*
 * Drives a walking character through a simulated world frame by frame and checks where it stands,
 * which way it faces, how big it looks and what its event lists report. A base fixture holds the
 * world and the helpers; derived ones add a ready path or a player whose input a walk can freeze.
 * A test builds the character first, since the helpers read shared pointers that are null until
 * then. It then starts a walk on the controller, steps whole frames and reads the results back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/NPCController.h"
#include "game/core/Timer.h"
#include "game/level/DuplicateSelf.h"
#include "game/player/PlayerController.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::NPCController;
using testing_support::Recorder;

namespace {

// A power of two, so that frame times add up exactly and legs of whole seconds end on a frame.
constexpr float kDt = 0.125f;
// In units per second at full size: with kDt this makes 0.25 units a frame, so a leg of 4 units
// takes 2 s or 16 frames.
constexpr float kWalkSpeed = 2.0f;

// Compares axis by axis, so a failure names the component that is off. The tolerance applies to
// each axis, not to the distance.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A stage for one walking character "Walker" with its animator, points to walk to, rooms of
// other depth scales and a probe that event lists report to.
class NPCControllerTest : public ::testing::Test {
 protected:
  // The types are registered before the first component is added. The probe is made here, ahead of
  // any character, because Say() builds entries that point at it.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    probe = world.CreateObject("Probe")->AddComponent<Recorder>();
  }

  // The character, woken; its controller starts with the first frame.
  NPCController& MakeWalker(const glm::vec3& position = {}, GameObject* parent = nullptr) {
    // Fills the three pointers that Speed(), Position(), Size(), Walking() and SetPath()
    // dereference. Those helpers must not be called before this has run or a test has set the
    // pointers itself.
    walker = world.CreateObject("Walker", parent);
    walker->transform().SetPosition(position);
    animator = walker->AddComponent<engine::Animator>();
    npc = walker->AddComponent<NPCController>();
    // Set before the first frame. A test that wants another pace has to change it before the leg
    // starts, because a leg keeps the duration it was given at its start.
    npc->walkSpeed = kWalkSpeed;
    return *npc;
  }

  // Whatever is parented to the room inherits its uniform scale, which is how a test gives a point
  // or a character another depth scale.
  GameObject* Room(const std::string& name, float scale) {
    GameObject* room = world.CreateObject(name);
    room->transform().SetLocalScale(glm::vec3(scale));
    return room;
  }

  // The position is meant in the world, not in the parent: a point at x = 4 in a room of scale 0.5
  // is still reached at x = 4. The parent contributes its depth scale alone.
  GameObject* Point(const std::string& name, const glm::vec3& position,
                    GameObject* parent = nullptr) {
    GameObject* point = world.CreateObject(name, parent);
    point->transform().SetPosition(position);
    return point;
  }

  // Replaces the whole path and leaves the event lists as they are. The controller holds
  // references, not pointers, so a point may be destroyed later; a null pointer in the list would
  // be dereferenced here.
  void SetPath(std::initializer_list<GameObject*> path) {
    npc->points.clear();
    for (GameObject* p : path) npc->points.push_back(p->ref());
  }

  // The operation is looked up by name in the target's own type, so the string has to match a
  // registered operation of that component.
  engine::EventEntry Entry(engine::Component& target, const char* op, engine::Value arg = {}) {
    return {target.gameObject().ref(), target.ref(), target.type().FindOperation(op),
            std::move(arg)};
  }
  // One entry that makes the probe record the text: Say("arrived") shows up in Said() as "Say
  // arrived".
  engine::EventList Say(const std::string& text) {
    engine::EventList list;
    list.Add(Entry(*probe, "Say", engine::Value(text)));
    return list;
  }
  std::vector<std::string> Said() const { return probe->calls; }

  // The sign is the facing, negative for left. The size tells the gait: 1 while walking, 0.01 for
  // standing turned to a side, and 0 after a walk has ended.
  float Speed() const { return animator->GetFloat("speed"); }
  glm::vec3 Position() const { return walker->transform().position(); }
  // The scale through all parents, so rooms and the scale-control object count. One axis is
  // enough, as the scales used here are uniform.
  float Size() const { return walker->transform().lossyScale().y; }
  // Tells whether a leg holds its place in the controller, not whether the character moves: a leg
  // whose point is missing still counts as walking.
  bool Walking() const { return static_cast<bool>(npc->curLeg); }
  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }

  // The scale-control objects in the whole scene.
  int ScaleControls() const {
    // Walks the tree from every root, so a control object left behind anywhere is found, not just
    // the character's parent. The name must match exactly, which ties the count to an object
    // called "Walker".
    int count = 0;
    std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
      if (o.name() == "Walker -scale-control") ++count;
      for (const auto& child : o.children()) visit(*child);
    };
    for (const auto& root : world.roots()) visit(*root);
    return count;
  }

  // Declared before the world, so it is destroyed after it: the folders the world was given
  // outlast it.
  testing_support::TempDir dir;
  engine::World world;
  // These pointers own nothing; they are shortcuts to objects that live in the world.
  Recorder* probe = nullptr;
  GameObject* walker = nullptr;
  engine::Animator* animator = nullptr;
  NPCController* npc = nullptr;
};

// ---- legs ----------------------------------------------------------------------------------

using NPCLegTest = NPCControllerTest;

// The character already stands on the point, so no frame passes between the call and the checks.
// The speed is set to 1 beforehand so that the 0 at the end must come from the arrival.
TEST_F(NPCLegTest, ALegOfNoLengthArrivesInsideTheCallThatStartsIt) {
  MakeWalker({1, 0, 0});
  Step();
  npc->points = {Point("Here", {1, 0, 0})->ref()};
  npc->Actions = {Say("arrived")};
  animator->SetFloat("speed", 1.0f);
  npc->FollowPoint(0);
  EXPECT_EQ(Said(), std::vector<std::string>{"Say arrived"});
  EXPECT_FALSE(Walking());
  EXPECT_EQ(Speed(), 0.0f);
}

// The first point is reached at distance 0 and the path goes on to x = 5 within the same call.
// That leg is 4 units at 2 a second, 16 frames, so 8 frames lead halfway, to x = 3.
TEST_F(NPCLegTest, AnArrivalInsideTheStartingCallStartsTheNextLegThere) {
  MakeWalker({1, 0, 0});
  Step();
  SetPath({Point("Here", {1, 0, 0}), Point("There", {5, 0, 0})});
  npc->FollowPath(0);
  EXPECT_TRUE(Walking());
  EXPECT_EQ(Speed(), 1.0f);  // already facing the second point
  Step(8);
  ExpectNear(Position(), {3, 0, 0});
}

// A room scale of 1 means no room at all, and the two scales give the mean that stretches the
// leg's duration.
struct TimingCase : testing_support::NamedCase {
  float walkerRoomScale;  // 1: at the top level
  float pointRoomScale;
  glm::vec3 to;
  float walkSpeed;
};

class NPCLegTiming : public NPCControllerTest, public ::testing::WithParamInterface<TimingCase> {
 protected:
  // A null parent puts the object at the top level, which has the same scale of 1 as a room would
  // give but one object less.
  GameObject* RoomOf(float scale, const std::string& name) {
    return scale == 1.0f ? nullptr : Room(name, scale);
  }
};

// Every case lasts 2 s: the distance over the speed times the mean of the two depth scales.
TEST_P(NPCLegTiming, ALegLastsItsDistanceOverTheSpeedAtTheMeanScale) {
  // For "IntoAHalfScaleRoom" the distance is 3, the mean scale (1 + 0.5) / 2 = 0.75 and the speed
  // 2, so 3 / 2 / 0.75 = 2 s. "AcrossInDepthToo" shows that z counts as well: 3 across and 4 deep
  // make 5 units, at 2.5 a second again 2 s.
  const TimingCase& c = GetParam();
  const glm::vec3 from{1, 2, 0};
  MakeWalker(from, RoomOf(c.walkerRoomScale, "Near"));
  npc->walkSpeed = c.walkSpeed;
  GameObject* to = Point("To", c.to, RoomOf(c.pointRoomScale, "Far"));
  SetPath({to});
  Step();
  npc->FollowPoint(0);
  // Eight frames are 1 s, half of the leg, so the character must be at the midpoint.
  Step(8);
  ExpectNear(Position(), glm::mix(from, c.to, 0.5f));
  EXPECT_EQ(Speed(), c.to.x > from.x ? 1.0f : -1.0f);
  // Fifteen of sixteen frames: the leg must not have ended yet, nor have jumped to its end early.
  // The next frame has to finish it exactly.
  Step(7);
  EXPECT_TRUE(Walking());
  EXPECT_GT(glm::length(Position() - c.to), 1e-3f);
  Step();
  EXPECT_FALSE(Walking());
  ExpectNear(Position(), c.to);
  EXPECT_EQ(Speed(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NPCLegTiming,
    ::testing::Values(TimingCase{"SameDepth", 1.0f, 1.0f, {-3, 2, 0}, 2.0f},
                      TimingCase{"IntoAHalfScaleRoom", 1.0f, 0.5f, {4, 2, 0}, 2.0f},
                      TimingCase{"OutOfAHalfScaleRoom", 0.5f, 1.0f, {4, 2, 0}, 2.0f},
                      TimingCase{"WithinAHalfScaleRoom", 0.5f, 0.5f, {3, 2, 0}, 2.0f},
                      TimingCase{"AcrossInDepthToo", 1.0f, 1.0f, {4, 2, 4}, 2.5f}),
    testing_support::CaseName{});

// halfwaySize is the mean of the size at the start and endSize. In "FromAnEarlierFactor" the start
// is 1 * 0.8 = 0.8 and the end 0.4, so halfway it is 0.6.
struct DepthCase : testing_support::NamedCase {
  float walkerRoomScale;
  float earlierFactor;  // a SetScale before the leg; 1 for none
  float pointRoomScale;
  float halfwaySize;
  float endSize;
  bool scaledOnTheWay;
};

class NPCLegDepth : public NPCControllerTest, public ::testing::WithParamInterface<DepthCase> {};

// The apparent size goes linearly from the start's depth scale to the destination's, through a
// scale-control object that pivots on the character's position.
TEST_P(NPCLegDepth, TheApparentSizeFollowsTheDepthOverTheLeg) {
  const DepthCase& c = GetParam();
  MakeWalker({0, 0, 0}, c.walkerRoomScale == 1.0f ? nullptr : Room("Near", c.walkerRoomScale));
  // A factor of 1 creates no control object, so "SameDepth" can check that a leg between equal
  // scales does without one.
  npc->SetScale(c.earlierFactor);
  SetPath({Point("To", {4, 0, 0}, Room("Far", c.pointRoomScale))});
  Step();
  npc->FollowPoint(0);
  // 4 units at a speed of 2 times the mean scale; halfway in 8 frames.
  const float mean = (c.walkerRoomScale * c.earlierFactor + c.endSize) * 0.5f;
  // The frame time is fitted to the case so that each leg lasts 16 frames. For "Shrinking" the
  // mean is 0.75 and the leg takes 4 / 2 / 0.75 = 2.67 s, so a frame is about 0.167 s.
  const float dt = 4.0f / kWalkSpeed / mean / 16.0f;
  testing_support::Step(world, 8, dt);
  EXPECT_NEAR(Size(), c.halfwaySize, 1e-5f);
  ExpectNear(Position(), {2, 0, 0});
  // While the size changes, the control object sits between the character and its former parent.
  // The parent is tested first because a character at the top level has none.
  EXPECT_EQ(walker->parent() && walker->parent()->name() == "Walker -scale-control",
            c.scaledOnTheWay);

  // These frame times are not exact in binary, so the last frame may fall just short of the end.
  // Waiting for the leg with two frames to spare avoids counting on exactly 8.
  testing_support::StepUntil(
      world, [&] { return !Walking(); }, 10 * dt, dt);
  EXPECT_NEAR(Size(), c.endSize, 1e-5f);
  ExpectNear(Position(), {4, 0, 0});
  EXPECT_EQ(static_cast<bool>(npc->scaleController), c.scaledOnTheWay);
  // Destroyed objects stay until the end of a frame, so one more frame runs before counting. In
  // "FromAnEarlierFactor" the control from the first SetScale must not remain beside another.
  Step();
  EXPECT_EQ(ScaleControls(), c.scaledOnTheWay ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NPCLegDepth,
    ::testing::Values(DepthCase{"Shrinking", 1.0f, 1.0f, 0.5f, 0.75f, 0.5f, true},
                      DepthCase{"Growing", 0.5f, 1.0f, 1.0f, 0.75f, 1.0f, true},
                      DepthCase{"FromAnEarlierFactor", 1.0f, 0.8f, 0.4f, 0.6f, 0.4f, true},
                      DepthCase{"SameDepth", 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, false}),
    testing_support::CaseName{});

// The character stands at x = 2, so toX against 2 decides the side, and toX = 2 leaves a purely
// vertical leg.
struct FacingCase : testing_support::NamedCase {
  float toX;
  float speedBefore;
  float speedAfter;
};

class NPCLegFacing : public NPCControllerTest, public ::testing::WithParamInterface<FacingCase> {};

// The point lies 3 up in each case, so the character walks even where x stays the same. Then the
// old speed value is kept, be it -0.01 or 0, and does not become 1 or -1.
TEST_P(NPCLegFacing, ALegFacesItsWayUnlessItGoesStraightUpOrDown) {
  const FacingCase& c = GetParam();
  MakeWalker({2, 0, 0});
  SetPath({Point("To", {c.toX, 3, 0})});
  Step();
  animator->SetFloat("speed", c.speedBefore);
  npc->FollowPoint(0);
  EXPECT_EQ(Speed(), c.speedAfter);
  EXPECT_TRUE(Walking());
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCLegFacing,
                         ::testing::Values(FacingCase{"Right", 5.0f, -0.01f, 1.0f},
                                           FacingCase{"Left", -1.0f, 0.01f, -1.0f},
                                           FacingCase{"StraightUpFacingLeft", 2.0f, -0.01f, -0.01f},
                                           FacingCase{"StraightUpStanding", 2.0f, 0.0f, 0.0f}),
                         testing_support::CaseName{});

// The offset is added to every destination, times the character's own size.
TEST_F(NPCLegTest, TheOffsetGrowsWithTheCharactersSize) {
  // The room halves the offset {1, 2, 0} to {0.5, 1, 0}, which added to {3, 0, 0} gives {3.5, 1,
  // 0}. The way is about 3.64 units at an effective speed of 1, so 40 frames or 5 s are ample.
  MakeWalker({0, 0, 0}, Room("Back", 0.5f));
  npc->offset = {1, 2, 0};
  SetPath({Point("To", {3, 0, 0}, world.Find("Back"))});
  Step();
  npc->FollowPoint(0);
  Step(40);
  EXPECT_FALSE(Walking());
  ExpectNear(Position(), {3.5f, 1, 0});
}

// A destination that moves is followed: the target place is taken afresh in every step.
TEST_F(NPCLegTest, AMovingDestinationIsFollowed) {
  // The place is a blend from the fixed start to wherever the point is now. At half time that is
  // halfway from {0, 0, 0} to {4, 4, 0}, hence {2, 2, 0}. The duration stays the 16 frames set at
  // the start, although the way has become longer.
  MakeWalker();
  GameObject* to = Point("To", {4, 0, 0});
  SetPath({to});
  Step();
  npc->FollowPoint(0);
  Step(4);
  to->transform().SetPosition({4, 4, 0});
  Step(4);
  ExpectNear(Position(), {2, 2, 0});
  Step(8);
  ExpectNear(Position(), {4, 4, 0});
  EXPECT_FALSE(Walking());
}

// ---- paths ---------------------------------------------------------------------------------

class NPCPathTest : public NPCControllerTest {
 protected:
  // The points lie 1 unit apart, beginning 1 unit from the character, so each leg of the path
  // takes 0.5 s or 4 frames. The frame at the end lets the controller start before a test uses it.
  void SetUp() override {
    NPCControllerTest::SetUp();
    MakeWalker();
    SetPath({Point("P0", {1, 0, 0}), Point("P1", {2, 0, 0}), Point("P2", {3, 0, 0})});
    Step();
  }
};

TEST_F(NPCPathTest, APointWithActionsStopsTheWalkAndAnEmptyOneDoesNot) {
  npc->Actions = {engine::EventList{}, Say("at P1")};
  npc->FollowPath(0);
  // Through P0 at 0.5 s without a stop: at P1 after 1 s.
  Step(7);
  EXPECT_TRUE(Said().empty());
  Step();
  EXPECT_EQ(Said(), std::vector<std::string>{"Say at P1"});
  ExpectNear(Position(), {2, 0, 0});
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_FALSE(Walking());
  // Five more seconds show that the stop at P1 is lasting: neither the path nor the list runs
  // again by itself.
  Step(40);
  ExpectNear(Position(), {2, 0, 0});
  EXPECT_EQ(Said().size(), 1u);

  // The path is picked up again by its index. Index 2 lies beyond the two lists, so nothing new is
  // said on arrival.
  npc->FollowPath(2);
  Step(4);
  ExpectNear(Position(), {3, 0, 0});
  EXPECT_FALSE(Walking());
  EXPECT_EQ(Said().size(), 1u);
}

// The points stand at x = index + 1, which is the place the test expects. An empty said covers
// both an empty list and an index without a list.
struct PointCase : testing_support::NamedCase {
  int index;
  std::vector<std::string> said;
};

class NPCFollowPoint : public NPCPathTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(NPCFollowPoint, ASinglePointRunsTheListOfItsIndexIfThereIsOne) {
  const PointCase& c = GetParam();
  npc->Actions = {Say("at P0"), engine::EventList{}};
  npc->FollowPoint(c.index);
  // The farthest point, 3 units away, takes 12 frames; the rest show that a single point does not
  // lead on to the next one of the path.
  Step(20);
  EXPECT_EQ(Said(), c.said);
  ExpectNear(Position(), {c.index + 1.0f, 0, 0});
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_FALSE(Walking());
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCFollowPoint,
                         ::testing::Values(PointCase{"WithActions", 0, {"Say at P0"}},
                                           PointCase{"WithAnEmptyList", 1, {}},
                                           PointCase{"BeyondTheLists", 2, {}}),
                         testing_support::CaseName{});

// From 0 to P1 takes 8 frames and on to P2 another 4, so frame 12 is the arrival. There are no
// lists here, so it is the end of the path that stops the walk.
TEST_F(NPCPathTest, TheEndOfAPathStandsTheCharacterStill) {
  npc->FollowPath(1);
  Step(12);
  EXPECT_FALSE(Walking());
  ExpectNear(Position(), {3, 0, 0});
  EXPECT_EQ(Speed(), 0.0f);
}

// Frames count from the call that starts the path, not from the sample before.
struct LoopSample {
  int frame;
  float x;
  float speed;
};

// Two points 2 apart at speed 2: each leg lasts 1 s (8 frames), back and forth for ever.
TEST_F(NPCPathTest, ARepeatingPathLoopsForEverAndNeverTakesAQueuedPoint) {
  // The walk runs between x = 3 and x = 1 with a period of 16 frames. Frame 164 is 10 rounds and 4
  // frames, so x = 2 going right; frame 800 is 50 full rounds, so x = 1 and already turned right
  // again.
  SetPath({world.Find("P2"), world.Find("P0")});
  walker->transform().SetPosition({1, 0, 0});
  npc->isRepeat = true;
  npc->FollowPath(0);
  // This point lies 5 up, so taking it would show in y. It must still be queued when the samples
  // are done.
  npc->AddExclusive(Point("Aside", {1, 5, 0}));
  const LoopSample samples[] = {{4, 2, 1},   {8, 3, -1},  {12, 2, -1},  {16, 1, 1},  {20, 2, 1},
                                {28, 2, -1}, {164, 2, 1}, {172, 2, -1}, {176, 1, 1}, {800, 1, 1}};
  int frame = 0;
  for (const LoopSample& s : samples) {
    // Steps by the difference, so that the frames run add up to the sample's frame.
    Step(s.frame - frame);
    frame = s.frame;
    EXPECT_NEAR(Position().x, s.x, 1e-4f) << "frame " << frame;
    EXPECT_EQ(Speed(), s.speed) << "frame " << frame;
    EXPECT_EQ(Position().y, 0.0f) << "frame " << frame;
  }
  EXPECT_EQ(npc->exclusivePoints.size(), 1u);
}

// The lists belong to indices, not to points.
TEST_F(NPCPathTest, ReversingThePathLeavesTheListsOnTheirIndices) {
  // After the turn index 0 is P2 at x = 3, 12 frames away, and its arrival runs the list that was
  // set for index 0 while P0 was there.
  npc->Actions = {Say("first")};
  npc->ReversePath();
  EXPECT_EQ(npc->points.front().get(), world.Find("P2"));
  npc->FollowPoint(0);
  Step(12);
  ExpectNear(Position(), {3, 0, 0});
  EXPECT_EQ(Said(), std::vector<std::string>{"Say first"});
}

// A new path does not turn a leg that is under way.
TEST_F(NPCPathTest, ALoadedPathLeavesTheRunningLegAlone) {
  // The running leg still ends at P0, x = 1, though P0 is no longer in the path. The index 0 of
  // the next call means Q0, 5 units away, which takes exactly the 20 frames.
  npc->FollowPoint(0);
  npc->LoadPath({Point("Q0", {-4, 0, 0})->ref()});
  Step(8);
  ExpectNear(Position(), {1, 0, 0});
  npc->FollowPoint(0);
  Step(20);
  ExpectNear(Position(), {-4, 0, 0});
}

// ---- the exclusive queue -------------------------------------------------------------------

// "Player" as a level has it, so that scripted walks can freeze and free its input.
class NPCPlayerTest : public NPCControllerTest {
 protected:
  void SetUp() override {
    NPCControllerTest::SetUp();
    testing_support::AddGameManager(world);
    world.CreateObject("Remake");
    game::PauseMenu& hud = testing_support::AddHud(world);
    hud.gut = hud.gameObject()
                  .FindChild("Gut/Gut_full")
                  ->GetComponent<engine::Image>()
                  ->ref<engine::Image>();

    // Kept inactive while its components are added and set, so that nothing wakes or starts half
    // configured. Wake() or the test itself switches it on.
    walker = world.CreateObject("Player");
    walker->SetActive(false);
    animator = walker->AddComponent<engine::Animator>();
    player = walker->AddComponent<game::PlayerController>();
    walker->AddComponent<game::Timer>()->timeLeft = 100.0f;
    npc = walker->AddComponent<NPCController>();
    world.CreateObject("Бутылка", world.CreateObject("Тело", walker))
        ->AddComponent<engine::SpriteRenderer>();
    world.CreateObject("Бутылка (1)", world.CreateObject("Рука", walker))
        ->AddComponent<engine::SpriteRenderer>();
    // Deliberately different from the controller's own 1 below, so that the distance covered tells
    // which of the two speeds a leg has used.
    player->walkSpeed = 4.0f;
    player->curPoopValue = 10.0f;
    player->ui = hud.ref<game::PauseMenu>();
    player->startSkillTime = 1000.0f;
    player->endSkillTime = 1000.0f;
    npc->walkSpeed = 1.0f;
  }

  // After this frame the controllers have started and the walk uses the player's speed of 4, which
  // makes 0.5 units a frame.
  void Wake() {
    walker->SetActive(true);
    Step();
  }

  // Sends the press and no release, so the key stays down for the rest of the test.
  void Hold(engine::Key key) {
    world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(key));
  }

  game::PlayerController* player = nullptr;
};

// One leg to a point, two queued points: walked in order after it, without lists of their own;
// the player stays frozen until the last has been reached.
TEST_F(NPCPlayerTest, QueuedPointsFollowASinglePointInOrder) {
  Wake();
  npc->points = {Point("P0", {2, 0, 0})->ref(), Point("P1", {-8, 0, 0})->ref()};
  engine::EventList atP0 = Say("at P0");
  // The list at P0 itself asks for a walk to P1. By the time it runs, the queued leg has taken the
  // place, so the request has no effect and the character does not turn to x = -8.
  atP0.Add(Entry(*npc, "FollowPoint", engine::Value(1)));
  npc->Actions = {atP0, Say("at P1")};
  npc->FollowPoint(0);
  // Added while a leg is under way, so both points wait. Each is 4 units from the one before,
  // which takes 8 frames at 4 a second.
  npc->AddExclusive(Point("Q1", {2, 4, 0}));
  npc->AddExclusive(Point("Q2", {6, 4, 0}));
  EXPECT_TRUE(player->freeze);

  Step(4);  // 0.5 s at the player's speed of 4
  ExpectNear(Position(), {2, 0, 0});
  // The queued leg came first; the list's own walk to P1 was refused.
  EXPECT_EQ(Said(), std::vector<std::string>{"Say at P0"});
  EXPECT_TRUE(Walking());
  // Q1 left the queue when its leg began, and Q2 is still waiting.
  EXPECT_EQ(npc->exclusivePoints.size(), 1u);
  EXPECT_TRUE(player->freeze);
  Step(8);
  ExpectNear(Position(), {2, 4, 0});
  EXPECT_TRUE(player->freeze);
  EXPECT_EQ(Speed(), 1.0f);  // on its way to Q2
  Step(8);
  ExpectNear(Position(), {6, 4, 0});
  EXPECT_FALSE(player->freeze);
  EXPECT_FALSE(Walking());
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_EQ(Said(), std::vector<std::string>{"Say at P0"});
  EXPECT_TRUE(npc->exclusivePoints.empty());
}

// Queuing a point starts nothing by itself; the next frame sees that no leg runs and takes it. The
// 2 units then need 4 frames.
TEST_F(NPCPlayerTest, TheFrameStepTakesAQueuedPointWhenNothingWalks) {
  Wake();
  npc->AddExclusive(Point("Q", {-2, 0, 0}));
  EXPECT_FALSE(Walking());
  Step();
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(player->freeze);
  EXPECT_EQ(Speed(), -1.0f);
  Step(4);
  ExpectNear(Position(), {-2, 0, 0});
  EXPECT_FALSE(player->freeze);
}

// The player's input is ignored while a leg moves the player, and counts again afterwards.
TEST_F(NPCPlayerTest, AScriptedWalkFreezesTheInput) {
  Wake();
  EXPECT_EQ(npc->walkSpeed, 4.0f);  // taken from the player controller at start
  npc->points = {Point("P0", {-2, 0, 0})->ref()};
  // The key points right while the leg goes left, so input that got through would show in x at
  // once.
  Hold(engine::Key::Right);
  npc->FollowPoint(0);
  Step(2);
  ExpectNear(Position(), {-1, 0, 0});
  EXPECT_TRUE(player->freeze);
  Step(2);
  ExpectNear(Position(), {-2, 0, 0});
  EXPECT_FALSE(player->freeze);
  // The key was never released, so it takes hold again without a new press: 2 frames at 4 a second
  // bring the player from -2 to -1.
  Step(2);
  ExpectNear(Position(), {-1, 0, 0});  // 4 units a second to the right
}

// On the first activation the leg starts before the controllers do: at the designer's speed of
// 1 rather than the player's 4, and without freezing the player.
TEST_F(NPCPlayerTest, ALegStartedOnTheFirstActivationComesBeforeStart) {
  npc->points = {Point("P0", {2, 0, 0})->ref()};
  npc->followOnEnable = true;
  walker->SetActive(true);
  EXPECT_TRUE(Walking());
  // At a speed of 1 this is half of the 2 units. The controller already reads 4 by then, but the
  // running leg keeps the pace it began with; at 4 it would have arrived after 4 frames.
  Step(8);
  EXPECT_FALSE(player->freeze);
  EXPECT_EQ(npc->walkSpeed, 4.0f);
  ExpectNear(Position(), {1, 0, 0});
  Step(8);
  ExpectNear(Position(), {2, 0, 0});
  EXPECT_FALSE(Walking());
}

struct BadLegCase : testing_support::NamedCase {
  bool path;  // FollowPath rather than FollowPoint
  int index;
};

class NPCBadLeg : public NPCPlayerTest, public ::testing::WithParamInterface<BadLegCase> {};

// A leg to nowhere ends at once and keeps its place: nothing walks until the walk is stopped.
TEST_P(NPCBadLeg, ALegToNoPointEndsAtOnceAndBlocksTheNextUntilStopped) {
  const BadLegCase& c = GetParam();
  Wake();
  npc->points = {Point("P0", {2, 0, 0})->ref(), Point("P1", {4, 0, 0})->ref()};
  npc->Actions = {Say("at P0"), Say("at P1")};
  // A value that neither a starting leg nor a stop would write, so it shows that the failed leg
  // leaves the animator alone.
  animator->SetFloat("speed", -0.01f);
  if (c.path) {
    npc->FollowPath(c.index);
  } else {
    npc->FollowPoint(c.index);
  }
  // Both a valid path and a queued point are offered while the dead leg holds the place; neither
  // may move the character in the 20 frames that follow.
  npc->FollowPath(0);
  npc->AddExclusive(world.Find("P1"));
  Step(20);
  ExpectNear(Position(), {0, 0, 0});
  EXPECT_EQ(Speed(), -0.01f);
  EXPECT_TRUE(Said().empty());
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(player->freeze);
  EXPECT_EQ(npc->exclusivePoints.size(), 1u);

  // Stopping frees the place, unfreezes the player and stands the character still, but keeps the
  // queue, which is why P1 is walked to next.
  npc->StopFollowPath();
  EXPECT_FALSE(Walking());
  EXPECT_FALSE(player->freeze);
  EXPECT_EQ(Speed(), 0.0f);
  Step(9);  // the frame step starts the queued leg, which lasts 1 s
  ExpectNear(Position(), {4, 0, 0});
  EXPECT_FALSE(Walking());
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCBadLeg,
                         ::testing::Values(BadLegCase{"PathPastTheEnd", true, 2},
                                           BadLegCase{"PathBelowZero", true, -1},
                                           BadLegCase{"PointPastTheEnd", false, 7},
                                           BadLegCase{"PointBelowZero", false, -3}),
                         testing_support::CaseName{});

// The leg of 4 units takes 8 frames at 0.5 each: two frames lead to x = 1, the one in which the
// point goes to 1.5, and there it stays. The leg does not count as an arrival, so the list is not
// run, and the leg keeps its place, with the player frozen and the speed at 1.
TEST_F(NPCPlayerTest, ADestinationDestroyedOnTheWayLeavesTheCharacterWhereItStands) {
  Wake();
  GameObject* to = Point("P0", {4, 0, 0});
  npc->points = {to->ref()};
  npc->Actions = {Say("at P0")};
  npc->FollowPoint(0);
  Step(2);
  // Gone at the end of the next frame, whose step still walks towards it.
  world.Destroy(to);
  Step(10);
  ExpectNear(Position(), {1.5f, 0, 0});
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(player->freeze);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(Speed(), 1.0f);
}

struct SwitchCase : testing_support::NamedCase {
  bool wholeObject;  // else only the controller
};

class NPCSwitchedOff : public NPCPlayerTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  // Both ways of switching must have the same effect on the walk, so the test runs once through
  // each.
  void Switch(bool on) {
    if (GetParam().wholeObject) {
      walker->SetActive(on);
    } else {
      npc->SetEnabled(on);
    }
  }
};

TEST_P(NPCSwitchedOff, SwitchingOffStopsTheWalkAndOnStartsThePathAgain) {
  npc->points = {Point("P0", {2, 0, 0})->ref()};
  Wake();
  // A scale other than 1, so that the reset to 1 when the controller is switched off can be seen.
  walker->transform().SetLocalScale(glm::vec3(1.5f));
  npc->FollowPoint(0);
  Step(1);
  // Set after the first activation, so that switching on again starts the path while waking did
  // not.
  npc->followOnEnable = true;
  Switch(false);
  EXPECT_FALSE(Walking());
  EXPECT_FALSE(player->freeze);
  EXPECT_EQ(Speed(), 0.0f);
  EXPECT_EQ(walker->transform().localScale(), glm::vec3(1.0f));
  const glm::vec3 stoppedAt = Position();
  Step(4);
  // Compared exactly: switched off, the character must not move at all.
  EXPECT_EQ(Position(), stoppedAt);
  Switch(true);
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(player->freeze);
  // It stopped at x = 0.5 after one frame, so 1.5 units are left, which are 3 frames at 4 a
  // second.
  Step(3);
  ExpectNear(Position(), {2, 0, 0});
  EXPECT_FALSE(player->freeze);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCSwitchedOff,
                         ::testing::Values(SwitchCase{"ObjectDeactivated", true},
                                           SwitchCase{"ControllerDisabled", false}),
                         testing_support::CaseName{});

// ---- chains of legs of no length -----------------------------------------------------------

using NPCChainTest = NPCControllerTest;

// Three points where the character stands, told apart by their depth scales. Each frame goes
// on by two legs: the second to arrive at once waits for the next frame.
TEST_F(NPCChainTest, ARepeatingPathOfNoLengthGoesOnFrameByFrame) {
  // The starting call reaches P0, size 1, and leaves P1 waiting. The first frame takes P1 and P2
  // and ends at 0.25, the second P0 and P1 at 0.5, the third P2 and P0 at 1, and so on. The sizes
  // are powers of two, so they can be compared exactly.
  MakeWalker();
  SetPath({Point("P0", {}), Point("P1", {}, Room("Half", 0.5f)),
           Point("P2", {}, Room("Quarter", 0.25f))});
  npc->isRepeat = true;
  Step();
  npc->FollowPath(0);
  std::vector<float> sizes{Size()};
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_TRUE(Walking());
    Step();
    sizes.push_back(Size());
  }
  EXPECT_EQ(sizes, (std::vector<float>{1.0f, 0.25f, 0.5f, 1.0f, 0.25f, 0.5f, 1.0f}));
  ExpectNear(Position(), {0, 0, 0});
}

// A point whose list walks to it again: two arrivals a frame, and no list stopped for depth.
TEST_F(NPCChainTest, AListThatWalksBackToItsOwnPointGoesOnFrameByFrame) {
  MakeWalker({1, 0, 0});
  npc->points = {Point("Here", {1, 0, 0})->ref()};
  // The arrival runs the list, whose second entry starts a leg that arrives at once and would run
  // the list again. Waiting for the next frame keeps this nesting from growing without end: 1
  // report in the call, then 3 and 5 in all.
  engine::EventList again = Say("here");
  again.Add(Entry(*npc, "FollowPoint", engine::Value(0)));
  npc->Actions = {again};
  Step();
  npc->FollowPoint(0);
  EXPECT_EQ(Said().size(), 1u);
  Step();
  EXPECT_EQ(Said().size(), 3u);
  Step();
  EXPECT_EQ(Said().size(), 5u);
  EXPECT_FALSE(world.log().Contains("event lists stopped"));
}

// ---- facing a target -----------------------------------------------------------------------

struct TurnCase : testing_support::NamedCase {
  // The character stands at x = 1, so the target's x is compared with that. In "SameX" an equal x
  // counts as left, and a speed of 0.5 still counts as standing, which gives -0.01.
  float targetX;
  float speedBefore;
  float speedAfter;
};

class NPCTurnAtTarget : public NPCControllerTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(NPCTurnAtTarget, ACharacterFacesItsTargetStandingOrWalking) {
  const TurnCase& c = GetParam();
  MakeWalker({1, 0, 0});
  Step();
  animator->SetFloat("speed", c.speedBefore);
  npc->SetTarget(Point("Target", {c.targetX, 3, 0}));
  EXPECT_EQ(Speed(), c.speedAfter);
  // Put back to the old value, so that the frame has to turn the character by itself and not just
  // keep what SetTarget wrote.
  animator->SetFloat("speed", c.speedBefore);
  Step();
  EXPECT_EQ(Speed(), c.speedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCTurnAtTarget,
                         ::testing::Values(TurnCase{"RightStanding", 4.0f, 0.0f, 0.01f},
                                           TurnCase{"RightWhileWalkingLeft", 4.0f, -1.0f, 1.0f},
                                           TurnCase{"LeftStanding", -4.0f, 0.01f, -0.01f},
                                           TurnCase{"LeftWhileWalkingRight", -4.0f, 1.0f, -1.0f},
                                           TurnCase{"SameX", 1.0f, 0.5f, -0.01f}),
                         testing_support::CaseName{});

TEST_F(NPCControllerTest, ACharacterWalkingAwayKeepsFacingItsTarget) {
  MakeWalker({1, 0, 0});
  SetPath({Point("Left", {-1, 0, 0})});
  npc->SetTarget(Point("Target", {9, 0, 0}));
  Step();
  npc->FollowPoint(0);
  // The start of the leg turns the character to its way, left. From the next frame on the target
  // on the right wins, so it walks backwards: the speed is positive while x falls.
  EXPECT_EQ(Speed(), -1.0f);
  Step();
  EXPECT_EQ(Speed(), 1.0f);
  EXPECT_LT(Position().x, 1.0f);
  Step(8);
  EXPECT_FALSE(Walking());
  // Arriving sets the speed to 0, but the facing step makes it 0.01 again, standing and turned to
  // the target.
  EXPECT_EQ(Speed(), 0.01f);
}

TEST_F(NPCControllerTest, TheCharactersOwnObjectAsTargetClearsIt) {
  MakeWalker();
  npc->SetTarget(Point("Target", {9, 0, 0}));
  ASSERT_TRUE(npc->lookAt);
  // With the target at x = 9 still in place the frame would turn this to 0.01, so the unchanged
  // value proves that the target is gone.
  animator->SetFloat("speed", -0.01f);
  npc->SetTarget(walker);
  EXPECT_FALSE(npc->lookAt);
  Step();
  EXPECT_EQ(Speed(), -0.01f);
}

// ---- scale, jumps and depth ----------------------------------------------------------------

// A room of scale 2 and a character of its own scale 1.5: the factor goes between them.
TEST_F(NPCControllerTest, SetScaleReplacesTheFactorAndOneRemovesIt) {
  GameObject* room = Room("Room", 2.0f);
  MakeWalker({3, 1, 2}, room);
  walker->transform().SetLocalScale(glm::vec3(1.5f));
  Step();

  // The size is 2 * 1.5 * 0.8 = 2.4. The second call gives 2 * 1.5 * 0.5 = 1.5; had the factors
  // been multiplied, it would be 1.2.
  npc->SetScale(0.8f);
  ASSERT_TRUE(npc->scaleController);
  EXPECT_EQ(walker->parent(), npc->scaleController.get());
  EXPECT_EQ(walker->parent()->name(), "Walker -scale-control");
  EXPECT_EQ(walker->parent()->parent(), room);
  EXPECT_NEAR(Size(), 2.4f, 1e-5f);

  npc->SetScale(0.5f);
  EXPECT_NEAR(Size(), 1.5f, 1e-5f);
  // The control hangs directly in the room, so a second call does not nest one control in another.
  EXPECT_EQ(walker->parent()->parent(), room);
  EXPECT_EQ(walker->parent()->transform().localScale(), glm::vec3(0.5f));
  ExpectNear(Position(), {3, 1, 2});
  Step();
  EXPECT_EQ(ScaleControls(), 1);

  // With the factor gone the character returns to its room with its own scale of 1.5 and its place
  // in the world unchanged.
  npc->SetScale(1.0f);
  EXPECT_EQ(walker->parent(), room);
  EXPECT_FALSE(npc->scaleController);
  EXPECT_NEAR(Size(), 3.0f, 1e-5f);
  EXPECT_EQ(walker->transform().localScale(), glm::vec3(1.5f));
  ExpectNear(Position(), {3, 1, 2});
  Step();
  EXPECT_EQ(ScaleControls(), 0);
}

// The copy hangs at the top level without the original's scale-control object; its own factor
// leaves the original, its control and its size alone.
TEST_F(NPCControllerTest, ACopyScalesItselfWithoutTouchingTheOriginal) {
  GameObject* room = Room("Room", 2.0f);
  MakeWalker({3, 1, 2}, room);
  walker->AddComponent<game::DuplicateSelf>()->offset = {4, 0, 0};
  Step();
  npc->SetScale(0.8f);
  // References instead of pointers, so that an original or a control destroyed along with the
  // copy's would show as an empty reference.
  const engine::Ref<GameObject> original = walker->ref();
  const engine::Ref<GameObject> control = walker->parent()->ref();
  walker->GetComponent<game::DuplicateSelf>()->Duplicate();
  GameObject* copy = world.Find("Walker(Clone)");
  ASSERT_NE(copy, nullptr);
  Step();

  auto& copied = *copy->GetComponent<NPCController>();
  copied.SetScale(0.5f);
  Step();
  ASSERT_TRUE(original);
  ASSERT_TRUE(control);
  EXPECT_EQ(walker->parent(), control.get());
  EXPECT_EQ(npc->scaleController.get(), control.get());
  // The room's 2 times the factor 0.8. The copy, at the top level, has neither, so its own factor
  // of 0.5 is its whole size.
  EXPECT_NEAR(Size(), 1.6f, 1e-5f);
  ASSERT_NE(copy->parent(), nullptr);
  EXPECT_EQ(copied.scaleController.get(), copy->parent());
  EXPECT_EQ(copy->parent()->parent(), nullptr);
  EXPECT_NEAR(copy->transform().lossyScale().y, 0.5f, 1e-5f);
  ExpectNear(copy->transform().position(), {7, 1, 2});

  copied.SetScale(1.0f);
  Step();
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_NEAR(copy->transform().lossyScale().y, 1.0f, 1e-5f);
  ASSERT_TRUE(control);
  EXPECT_EQ(walker->parent(), control.get());
  EXPECT_NEAR(Size(), 1.6f, 1e-5f);
  EXPECT_EQ(ScaleControls(), 1);
}

// The jump lands on the point plus the offset, not scaled, and takes on the point's depth scale.
TEST_F(NPCControllerTest, TeleportJumpsToThePointAndTakesItsScale) {
  MakeWalker({0, 0, 0});
  npc->offset = {1, 0, 0};
  Step();
  // The character ends at x = 5 + 1 = 6. Had the offset been scaled by the new size of 0.5, it
  // would be at 5.5.
  npc->Teleport(Point("There", {5, 1, 0}, Room("Back", 0.5f)));
  ExpectNear(Position(), {6, 1, 0});
  EXPECT_NEAR(Size(), 0.5f, 1e-6f);
  EXPECT_EQ(walker->parent()->name(), "Walker -scale-control");
}

TEST_F(NPCControllerTest, DashZAxeStepsInDepthInTheWorld) {
  // In a room of scale 0.5 a local step of 2 would move just 1 unit in the world; z going from 1
  // to 3 shows that the step is taken in the world.
  MakeWalker({1, 2, 1}, Room("Back", 0.5f));
  npc->DashZAxe(2.0f);
  ExpectNear(Position(), {1, 2, 3});
  npc->DashZAxe(-4.0f);
  ExpectNear(Position(), {1, 2, -1});
}

struct SpeedCase : testing_support::NamedCase {
  float argument;
  float speed;
};

class NPCSetWalkSpeed : public NPCControllerTest,
                        public ::testing::WithParamInterface<SpeedCase> {};

// From a speed of 3: a negative argument is a factor, any other the new speed.
TEST_P(NPCSetWalkSpeed, ANegativeArgumentIsAFactor) {
  MakeWalker();
  npc->walkSpeed = 3.0f;
  npc->SetWalkSpeed(GetParam().argument);
  EXPECT_FLOAT_EQ(npc->walkSpeed, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCSetWalkSpeed,
                         ::testing::Values(SpeedCase{"Double", -2.0f, 6.0f},
                                           SpeedCase{"Half", -0.5f, 1.5f},
                                           SpeedCase{"SetTo", 0.5f, 0.5f},
                                           SpeedCase{"Zero", 0.0f, 0.0f}),
                         testing_support::CaseName{});

TEST_F(NPCControllerTest, ANewWalkingSpeedCountsFromTheNextLeg) {
  MakeWalker();
  SetPath({Point("P0", {4, 0, 0}), Point("P1", {0, 0, 0})});
  Step();
  npc->FollowPoint(0);
  // One frame and then 14 more make 15 of the 16 that the leg had at a speed of 2, so doubling the
  // speed on the way must not shorten it. The way back at 4 takes 8 frames.
  Step();
  npc->SetWalkSpeed(-2.0f);
  Step(14);
  EXPECT_TRUE(Walking());
  Step();
  EXPECT_FALSE(Walking());
  npc->FollowPoint(1);
  Step(8);
  EXPECT_FALSE(Walking());
  ExpectNear(Position(), {0, 0, 0});
}

// ---- a scene that wires a walk --------------------------------------------------------------

// The director's list loads a new path by name and starts it: 2 units to B at full size, then 4
// units into the half-scale room at a mean scale of 0.75, where the point's list reports.
TEST_F(NPCControllerTest, ASceneLoadsAPathAndWalksIt) {
  world.SetSceneFolder(GUTRUN_FIXTURES_DIR "/scenes");
  ASSERT_EQ(world.LoadSceneNow("NpcRoute"), std::nullopt);
  // The helpers read these members, so they are set to the scene's own objects before any helper
  // is used.
  walker = world.Find("Walker");
  npc = walker->GetComponent<NPCController>();
  animator = walker->GetComponent<engine::Animator>();
  probe = world.Find("Probe")->GetComponent<Recorder>();
  Step();
  EXPECT_TRUE(animator->GetTrigger("turnLeft"));

  world.Find("Director")->GetComponent<Recorder>()->RunEvents();
  // Asserted, not just expected, because the next line reads the second point.
  ASSERT_EQ(npc->points.size(), 2u);
  EXPECT_EQ(npc->points[1].get(), world.Find("Back")->FindChild("C"));
  EXPECT_EQ(Speed(), -1.0f);
  const float start = world.clock().time();
  const auto arrived = testing_support::StepUntil(
      world, [&] { return !Said().empty(); }, 5.0, kDt);
  ASSERT_TRUE(arrived.has_value());
  // The way is 1 s at full size and 4 / 2 / 0.75 = 2.67 s into the room, 3.67 s in all. An arrival
  // is noticed at the end of a frame, so one frame of tolerance is allowed, and the limit of 5 s
  // above leaves room for it.
  EXPECT_NEAR(*arrived - start, 1.0f + 4.0f / 2.0f / 0.75f, kDt);
  EXPECT_EQ(Said(), std::vector<std::string>{"Say at C"});
  ExpectNear(Position(), {2, 0, 0});
  EXPECT_NEAR(Size(), 0.5f, 1e-5f);
}

// ---- start ---------------------------------------------------------------------------------

struct StartCase : testing_support::NamedCase {
  bool isLeftOnStart;
};

class NPCStart : public NPCControllerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(NPCStart, StartDrawsTheIdleOffsetAndMayTurnLeft) {
  world.random().Seed(11);
  // A second generator with the same seed repeats the world's sequence. The draws must match in
  // number, order and kind, so another random draw before the controller's start would shift the
  // expected offset.
  engine::Random draws(11);
  for (int idle = 0; idle < 3; ++idle) draws.Range(3, 15);  // the idle animations' first waits
  MakeWalker();
  npc->isLeftOnStart = GetParam().isLeftOnStart;
  // The parameter does not exist until the controller starts, which happens in the first frame and
  // not when the component is added.
  EXPECT_EQ(animator->FindParameter("randomIdleStart"), nullptr);
  Step();
  EXPECT_EQ(animator->GetFloat("randomIdleStart"), draws.Range(0.0f, 1.0f));
  EXPECT_EQ(animator->GetTrigger("turnLeft"), GetParam().isLeftOnStart);
  // There is no player controller on this object, so the reference stays empty after start and its
  // walks have no player to freeze.
  EXPECT_FALSE(npc->playerController);
}

INSTANTIATE_TEST_SUITE_P(Cases, NPCStart,
                         ::testing::Values(StartCase{"FacingRight", false},
                                           StartCase{"FacingLeft", true}),
                         testing_support::CaseName{});

}  // namespace
