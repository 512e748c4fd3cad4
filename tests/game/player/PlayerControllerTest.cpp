/*
 * Runs a player character in a small hand-built world and checks how its controller walks,
 * freezes, uses objects, wins, loses, times skillchecks, handles held items and moves the
 * listening point. The base fixture builds the world without running a frame, so a test can still
 * set fields before the first frame, in which the controller starts. Input goes in as key events
 * that a later frame reads. Results come back through the animator's values, the audio service's
 * record of sound starts, the probe's list of calls and the log. Game time moves with the frames,
 * so a wait ends on a frame boundary and expected times carry a tolerance of about one frame per
 * wait.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/core/TimeGame.h"
#include "game/core/Timer.h"
#include "game/level/InteractObject.h"
#include "game/player/PlayerController.h"
#include "game/player/Stepper.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::AudioSystem;
using game::GameManager;
using game::InteractObject;
using game::PauseMenu;
using game::PlayerController;
using testing_support::Recorder;
using Type = game::InteractObject::TypeOfInteract;

namespace {

// The usual frame length in seconds, so frame counts read as tenths: Step(5) is half a second.
// Tests that measure waits more finely pass a shorter step to StepUntil.
constexpr float kDt = 0.1f;

// A level in miniature: "Player" with everything its controller leans on, the HUD, the camera,
// a game manager and a skillcheck template.
class PlayerControllerTest : public ::testing::Test {
 protected:
  // The order matters: the HUD comes before the player, because BuildPlayer stores a reference to
  // the menu, and the template is handed over last, once the controller exists. No frame runs
  // here, which leaves the tests free to change start values first.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::AddGameManager(world);
    world.CreateObject("Remake");
    BuildHud();
    camera = world.CreateObject("Main Camera");
    cameraListener = camera->AddComponent<engine::AudioListener>();
    BuildPlayer();
    probe = world.CreateObject("Probe")->AddComponent<Recorder>();
    templ = world.CreateObject("SkillcheckTemplate");
    // A position and a rotation that differ from the defaults, so that a copy placed without
    // regard to the template would be noticed.
    templ->transform().SetLocalPosition({3.0f, 2.0f, -1.0f});
    templ->transform().SetLocalRotation(engine::Transform::ZRotation(30.0f));
    controller->skillcheck = templ->ref();
  }

  void BuildHud() {
    menu = &testing_support::AddHud(world);
    // The controller has no direct link to the gauge. It reaches this image through its ui
    // reference and the menu's gut field, so both links must be set before a frame runs.
    gut = menu->gameObject().FindChild("Gut/Gut_full")->GetComponent<engine::Image>();
    menu->gut = gut->ref<engine::Image>();
  }

  // The object stays inactive while components are added and their fields filled in, and is
  // switched on at the end, so it does not become active half built.
  void BuildPlayer() {
    player = world.CreateObject("Player");
    player->SetActive(false);
    animator = player->AddComponent<engine::Animator>();
    controller = player->AddComponent<PlayerController>();
    timer = player->AddComponent<game::Timer>();
    npc = player->AddComponent<game::NPCController>();
    sound = player->AddComponent<AudioSystem>();
    playerListener = player->AddComponent<engine::AudioListener>();
    // The two renderers that show a held item, one under each of two child objects of the player.
    // The tests keep them as body and hand.
    body = world.CreateObject("Бутылка", world.CreateObject("Тело", player))
               ->AddComponent<engine::SpriteRenderer>();
    hand = world.CreateObject("Бутылка (1)", world.CreateObject("Рука", player))
               ->AddComponent<engine::SpriteRenderer>();

    timer->timeLeft = 100.0f;
    sound->mixer = {"GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
    // The clips are told apart by number: the tests listen for names such as sfx0 for the
    // skillcheck warning, sfx1 for a use and sfx2 for a refusal.
    sound->clips = testing_support::AddSoundClips(world, "sfx");
    controller->walkSpeed = 2.0f;
    controller->curPoopValue = 10.0f;
    controller->ui = menu->ref<PauseMenu>();
    // No skillcheck comes unless a test asks for one.
    controller->startSkillTime = 1000.0f;
    controller->endSkillTime = 1000.0f;
    player->SetActive(true);
  }

  engine::Input& input() { return world.Service<engine::Input>(); }
  // Only queues the key going down. A frame has to run before the controller can see it, and the
  // key counts as held until Release is called.
  void Press(engine::Key key) { input().Push(engine::InputEvent::KeyDown(key)); }
  void Release(engine::Key key) { input().Push(engine::InputEvent::KeyUp(key)); }
  void Step(int frames) { testing_support::Step(world, frames, kDt); }
  float Now() const { return world.clock().time(); }

  // Steps until the condition holds, at most `seconds`; gives the game time it first held.
  float StepUntil(const std::function<bool()>& condition, float seconds, float dt = 0.02f,
                  std::source_location where = std::source_location::current()) {
    // A condition that does not hold in time gives -1, which cannot be mistaken for a game time.
    // The location is a default argument, so it is taken at the call in the test and passed on,
    // not the line of this wrapper.
    return testing_support::StepUntil(world, condition, seconds, dt, where).value_or(-1.0f);
  }

  // Keeps the order of the audio service's record, so index 0 is the first start of the clip and
  // index 1 the second.
  std::vector<engine::SoundStart> Starts(const std::string& clip) {
    std::vector<engine::SoundStart> out;
    for (const auto& s : world.Service<engine::Audio>().soundStarts()) {
      if (s.clip == clip) out.push_back(s);
    }
    return out;
  }
  std::size_t Heard(const std::string& clip) { return Starts(clip).size(); }

  // Searches the root objects for the exact clone name. The template itself does not match, and a
  // copy created under a parent would not be counted.
  std::vector<engine::GameObject*> Copies() const {
    std::vector<engine::GameObject*> out;
    for (const auto& root : world.roots()) {
      if (root->name() == "SkillcheckTemplate(Clone)") out.push_back(root.get());
    }
    return out;
  }

  // An object whose uses ping the probe and whose refusals say "refused"; focused at once.
  InteractObject* Focus(Type type, bool block = false) {
    // Each call makes a new object and moves the focus to it. Earlier items stay in the world but
    // are no longer the focused one.
    InteractObject* item = world.CreateObject("Item")->AddComponent<InteractObject>();
    item->type = type;
    item->block = block;
    engine::EventList use;
    use.Add({probe->gameObject().ref(), probe->ref(), probe->type().FindOperation("Ping"), {}});
    // One event list holding one Ping, so an accepted use adds exactly one to Pings().
    item->Events = {use};
    item->OnBlock.Add({probe->gameObject().ref(), probe->ref(), probe->type().FindOperation("Say"),
                       engine::Value("refused")});
    controller->focusedItem = item->gameObject().ref();
    return item;
  }
  // A fresh key press: the previous one is released first.
  void Use() {
    // The frame between release and press lets the controller see the key up; without it a key
    // still held from before would not count as a new press. The use therefore lands in the second
    // frame, 0.2 s of game time after the call, and Space is still held when this returns.
    Release(engine::Key::Space);
    world.Frame(kDt);
    Press(engine::Key::Space);
    world.Frame(kDt);
  }
  // Counts exact matches, so the "Say refused" entries written by refusals are left out.
  long Pings() const { return std::count(probe->calls.begin(), probe->calls.end(), "Ping"); }

  // Declared before the world because members are destroyed in reverse order: the world, whose
  // data folders point into this directory, goes first.
  testing_support::TempDir dir;
  engine::World world;
  // These pointers do not own anything; the world does. One of them is valid only as long as its
  // object or component has not been destroyed, as sound is in one of the tests below.
  engine::GameObject* player = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* templ = nullptr;
  engine::Animator* animator = nullptr;
  PlayerController* controller = nullptr;
  game::Timer* timer = nullptr;
  game::NPCController* npc = nullptr;
  AudioSystem* sound = nullptr;
  PauseMenu* menu = nullptr;
  engine::Image* gut = nullptr;
  engine::SpriteRenderer* body = nullptr;
  engine::SpriteRenderer* hand = nullptr;
  engine::AudioListener* playerListener = nullptr;
  engine::AudioListener* cameraListener = nullptr;
  Recorder* probe = nullptr;
};

// The name from the base comes first in the braces. After the key and the two blocks come the
// world scale and then what is expected: the shift per frame, the animator's speed and the two
// turn triggers.
struct WalkCase : testing_support::NamedCase {
  engine::Key key;
  bool blockLeft;
  bool blockRight;
  // Scales the distance but not the animation: at 0.5 a frame covers 2 * 0.1 * 0.5 = 0.1 units,
  // while the animator's speed is still a full -1 to the left.
  float scaleY;
  float stepX;  // per frame
  float speed;
  bool turnLeft;
  bool turnRight;
};

class PlayerControllerWalkTest : public PlayerControllerTest,
                                 public ::testing::WithParamInterface<WalkCase> {};

// Positions are compared with the starting x of 1 after each frame, so the plain walk to the right
// has to pass 1.2, 1.4 and 1.6. A blocked side has to stay at 1 and set the turn trigger of that
// side instead.
TEST_P(PlayerControllerWalkTest, WalksByTheAxisUnlessThatSideIsBlocked) {
  const WalkCase& c = GetParam();
  player->transform().SetLocalScale({1.0f, c.scaleY, 1.0f});
  player->transform().SetLocalPosition({1.0f, 0.5f, 0.0f});
  controller->blockLeftMovement = c.blockLeft;
  controller->blockRightMovement = c.blockRight;
  // One frame without input first, so that the three measured frames contain nothing but walking.
  world.Frame(kDt);

  Press(c.key);
  for (int frame = 1; frame <= 3; ++frame) {
    // Cleared before each frame: a blocked push sets the trigger again every frame.
    animator->ResetTrigger("turnLeft");
    animator->ResetTrigger("turnRight");
    world.Frame(kDt);
    EXPECT_NEAR(player->transform().position().x, 1.0f + frame * c.stepX, 1e-5f);
    EXPECT_EQ(animator->GetTrigger("turnLeft"), c.turnLeft);
    EXPECT_EQ(animator->GetTrigger("turnRight"), c.turnRight);
  }
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.speed);
  // dir holds the shift of the last frame, with speed, frame time and scale already multiplied in.
  // It is not a unit direction.
  EXPECT_NEAR(controller->dir.x, c.stepX, 1e-6f);
  EXPECT_EQ(controller->dir.y, 0.0f);
  EXPECT_EQ(player->transform().position().y, 0.5f);

  Release(c.key);
  // Nothing is reset by hand this time. In the blocked cases the last frame of the loop left a
  // trigger set, so the frame without input has to clear it.
  world.Frame(kDt);
  EXPECT_FALSE(animator->GetTrigger("turnLeft"));
  EXPECT_FALSE(animator->GetTrigger("turnRight"));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.0f);
}

// walkSpeed 2, frames of 0.1 s: 0.2 units a frame at a world scale y of 1.
INSTANTIATE_TEST_SUITE_P(
    PlayerController, PlayerControllerWalkTest,
    ::testing::Values(
        WalkCase{"Right", engine::Key::Right, false, false, 1.0f, 0.2f, 1.0f, false, false},
        WalkCase{"LeftFarBack", engine::Key::A, false, false, 0.5f, -0.1f, -1.0f, false, false},
        WalkCase{"LeftWithRightBlocked", engine::Key::Left, false, true, 1.0f, -0.2f, -1.0f, false,
                 false},
        WalkCase{"LeftBlocked", engine::Key::Left, true, false, 1.0f, 0.0f, 0.0f, true, false},
        WalkCase{"RightBlocked", engine::Key::D, false, true, 1.0f, 0.0f, 0.0f, false, true}),
    testing_support::CaseName{});

TEST_F(PlayerControllerTest, BlockMovementBlocksBothSides) {
  controller->BlockMovement(true);
  EXPECT_TRUE(controller->blockLeftMovement && controller->blockRightMovement);
  controller->BlockMovement(false);
  EXPECT_FALSE(controller->blockLeftMovement || controller->blockRightMovement);
}

TEST_F(PlayerControllerTest, FrozenCharacterStandsAndKeepsItsLastSpeed) {
  world.Frame(kDt);
  Press(engine::Key::Right);
  world.Frame(kDt);
  const float x = player->transform().position().x;
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);

  // The call sets the flag and plans the unfreeze. The frames that follow must not move the player
  // although Right is still held, and the animator's speed keeps the 1 from the last walking
  // frame.
  controller->Freeze(0.5f);
  // Set by hand so that the check below proves the frozen frame clears both triggers.
  animator->SetTrigger("turnLeft");
  animator->SetTrigger("turnRight");
  world.Frame(kDt);
  EXPECT_TRUE(controller->freeze);
  EXPECT_FLOAT_EQ(player->transform().position().x, x);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1.0f);
  EXPECT_FALSE(animator->GetTrigger("turnLeft"));
  EXPECT_FALSE(animator->GetTrigger("turnRight"));

  Step(5);  // the timed unfreeze comes 0.5 s after the call
  EXPECT_FALSE(controller->freeze);
  // Right was never released, so walking resumes by itself after the unfreeze without a new press.
  EXPECT_GT(player->transform().position().x, x);

  // A length of zero plans no unfreeze: after 20 frames, or 2 s, the character is still frozen and
  // only Unfreeze releases it.
  controller->Freeze(0.0f);
  Step(20);
  EXPECT_TRUE(controller->freeze);
  controller->Unfreeze();
  EXPECT_FALSE(controller->freeze);
}

// The input's 1 would read as walking; left alone, the standing 0.25 turns into the character
// controller's standing facing towards the target on the right.
TEST_F(PlayerControllerTest, LookingAtATargetWalksWithoutWritingSpeed) {
  glm::vec3 at = camera->transform().localPosition();
  at.x = 5.0f;
  camera->transform().SetLocalPosition(at);
  npc->lookAt = camera->ref();
  world.Frame(kDt);
  controller->AnimatorSetSpeed(0.25f);
  Press(engine::Key::Right);
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.01f);
  EXPECT_NEAR(player->transform().position().x, 0.2f, 1e-6f);
}

TEST_F(PlayerControllerTest, HoldingSpaceUsesOnceAndDoorUsesFollowEachOther) {
  world.Frame(kDt);
  Focus(Type::Door);
  Press(engine::Key::Space);
  Step(5);
  EXPECT_EQ(Pings(), 1);

  // Each round takes 0.2 s, well inside the 0.75 s pause that a use of type Other starts. Doors
  // start no such pause, so all the uses get through.
  for (int use = 2; use <= 3; ++use) {
    Focus(Type::Door);
    Use();
    EXPECT_EQ(Pings(), use);
  }
  // The value the controller starts with, left untouched by door uses. With a pause of 0.75 s it
  // allows a use from game time 0 on.
  EXPECT_FLOAT_EQ(controller->lastInteractTime, -0.75f);
  EXPECT_FALSE(controller->freeze);
  EXPECT_EQ(Heard("sfx1"), 0u);
}

TEST_F(PlayerControllerTest, OtherUseActsLateFreezesAndHoldsOffTheNextUse) {
  world.Frame(kDt);
  Focus(Type::Other);
  Use();
  const float usedAt = Now();
  EXPECT_FLOAT_EQ(controller->lastInteractTime, usedAt);
  EXPECT_TRUE(controller->freeze);
  EXPECT_TRUE(animator->GetTrigger("action"));
  EXPECT_EQ(Heard("sfx1"), 1u);
  EXPECT_EQ(Pings(), 0);  // the use itself comes 0.375 s later

  // Two frames reach 0.2 s after the use, short of 0.375 s, and the next two reach 0.4 s, just
  // past it.
  Step(2);
  EXPECT_EQ(Pings(), 0);
  Step(2);
  EXPECT_EQ(Pings(), 1);

  // Pressed 0.6 s after the use (the press lands in the second frame of Use).
  Focus(Type::Other);
  Use();
  // The press at 0.6 s is ignored and does not start the pause anew; the time of the accepted use
  // stays in place.
  EXPECT_FLOAT_EQ(controller->lastInteractTime, usedAt);
  EXPECT_EQ(Heard("sfx1"), 1u);
  // Runs to 1.1 s after the first use. Had the ignored press been accepted, its late Ping would
  // have come at 0.975 s, inside this stretch. The freeze has ended by then too.
  Step(5);
  EXPECT_EQ(Pings(), 1);
  EXPECT_FALSE(controller->freeze);

  // This press lands 1.3 s after the first use, past the pause, so it is accepted and the item
  // still in focus gets its Ping.
  Use();
  EXPECT_GT(controller->lastInteractTime, usedAt + 0.75f);
  EXPECT_EQ(Heard("sfx1"), 2u);
  Step(4);
  EXPECT_EQ(Pings(), 2);
}

TEST_F(PlayerControllerTest, OtherObjectWithItsOwnSoundGetsNoNumberedOne) {
  world.Frame(kDt);
  InteractObject* item = Focus(Type::Other);
  // An item that brings its own clip suppresses sfx1, but the rest of the use, such as the freeze,
  // stays the same.
  item->interactSound = {"own", engine::AudioClip::Tone("own", 0.1f, 300.0f)};
  Use();
  EXPECT_TRUE(controller->freeze);
  EXPECT_EQ(Heard("sfx1"), 0u);
}

TEST_F(PlayerControllerTest, BlockedObjectOfAnyTypeRefusesWithSoundTwo) {
  world.Frame(kDt);
  const Type types[] = {Type::Door, Type::Dialog, Type::Other, Type::Toilet, Type::Skillcheck};
  std::size_t refusals = 0;
  for (Type type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    InteractObject* item = Focus(type, true);
    Use();
    Step(2);
    ++refusals;
    EXPECT_EQ(Heard("sfx2"), refusals);
    EXPECT_EQ(std::count(probe->calls.begin(), probe->calls.end(), "Say refused"),
              static_cast<long>(refusals));
    // A refusal does not move the item on to another event, start the use pause or freeze the
    // player, which is why the next type in the loop can be refused straight away.
    EXPECT_EQ(item->curEvent, 0);
    EXPECT_FLOAT_EQ(controller->lastInteractTime, -0.75f);
    EXPECT_FALSE(controller->freeze);
  }
  // Checked after the loop because a use of type Other acts 0.375 s after its press. Such a late
  // Ping would fall into the Toilet round, 0.4 s on.
  EXPECT_EQ(Pings(), 0);
  EXPECT_EQ(Heard("sfx1"), 0u);
}

// ---- while the game clock stands ------------------------------------------------------------

enum class Stopper { PausePanel, TimeOffer, PeriodicPause };

struct StandingClockCase : testing_support::NamedCase {
  Stopper stopper;
};

// The three things that stop the game clock, each opened and closed as in play: the pause
// panel by Escape, the offer of more time by the countdown and its "no" button, the periodic
// pause by the level's timer and its close button.
class PlayerControllerStandingClockTest : public PlayerControllerTest,
                                          public ::testing::WithParamInterface<StandingClockCase> {
 protected:
  void SetUp() override {
    PlayerControllerTest::SetUp();
    // The panel opens on its first page, so that Escape closes it again.
    menu->gameObject().FindChild("Panel/======SETTINGS======")->SetActive(false);
    engine::GameObject* puse = world.CreateObject("Puse");
    puse->SetActive(false);
    periodic = world.CreateObject("TimeGame")->AddComponent<game::TimeGame>();
    periodic->Puse = puse->ref();
    // Runs the first frame here, so every component has started before a test opens one of the
    // stoppers.
    world.Frame(kDt);
  }

  void Open(Stopper stopper) {
    switch (stopper) {
      case Stopper::PausePanel:
        return PressEscape();
      case Stopper::TimeOffer:
        // Puts the countdown at the point where the next frame brings up the offer of more time.
        timer->timeLeft = 10.0f;
        return world.Frame(kDt);
      case Stopper::PeriodicPause:
        // Moves the stored time 30 s into the past, so the next frame finds the interval over
        // without 30 s of frames being run.
        periodic->time = Now() - 30.0f;
        return world.Frame(kDt);
    }
  }
  void Close(Stopper stopper) {
    switch (stopper) {
      case Stopper::PausePanel:
        return PressEscape();
      case Stopper::TimeOffer:
        return timer->NoButten();
      case Stopper::PeriodicPause:
        return periodic->RemoveGameButton();
    }
  }
  // The release is queued after the frame and read by a later one, so a second call counts as a
  // new press and closes the panel again.
  void PressEscape() {
    Press(engine::Key::Escape);
    world.Frame(kDt);
    Release(engine::Key::Escape);
  }

  game::TimeGame* periodic = nullptr;
};

// A press while the clock stands would answer a skillcheck whose hand stands still: the action
// key and the walking axis wait until the clock runs again, while the keys and buttons that
// close what stopped it still work.
TEST_P(PlayerControllerStandingClockTest, TheActionKeyAndWalkingWaitForTheClock) {
  const Stopper stopper = GetParam().stopper;
  Focus(Type::Skillcheck);
  Open(stopper);
  ASSERT_EQ(world.clock().timeScale, 0.0f);
  // Frames still run and keys are still read while the time scale is 0, so the press does reach
  // the controller, which has to ignore it.
  Use();
  EXPECT_EQ(Pings(), 0);
  Press(engine::Key::Right);
  world.Frame(kDt);
  EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
  Release(engine::Key::Right);

  Close(stopper);
  world.Frame(kDt);
  ASSERT_EQ(world.clock().timeScale, 1.0f);
  Use();
  // Exactly one: the press made while the clock stood was dropped, not saved up. The walk checked
  // next also shows that using an item of type Skillcheck does not freeze the player.
  EXPECT_EQ(Pings(), 1);
  const float x = player->transform().position().x;
  Press(engine::Key::Right);
  world.Frame(kDt);
  EXPECT_EQ(animator->GetFloat("speed"), 1.0f);
  EXPECT_GT(player->transform().position().x, x);
}

INSTANTIATE_TEST_SUITE_P(Stoppers, PlayerControllerStandingClockTest,
                         ::testing::Values(StandingClockCase{"PausePanel", Stopper::PausePanel},
                                           StandingClockCase{"TimeOffer", Stopper::TimeOffer},
                                           StandingClockCase{"PeriodicPause",
                                                             Stopper::PeriodicPause}),
                         testing_support::CaseName{});

TEST_F(PlayerControllerTest, SpaceWithoutAFocusedItemDoesNothing) {
  world.Frame(kDt);
  Use();
  EXPECT_FALSE(controller->freeze);
  EXPECT_TRUE(world.Service<engine::Audio>().soundStarts().empty());
}

TEST_F(PlayerControllerTest, EmptyGutWinsOnceTheCharacterHasGotUp) {
  // Equal bounds leave the random pause no spread. At 0.5 s a spawner still running after the
  // victory would be heard within the frames at the end of the test.
  controller->startSkillTime = controller->endSkillTime = 0.5f;
  world.Frame(kDt);
  // The value at the start becomes the full mark of the gauge, and the fill is the current value
  // divided by it: 4 / 10 gives 0.4.
  EXPECT_FLOAT_EQ(controller->startPoopValue, 10.0f);
  EXPECT_FLOAT_EQ(gut->fillAmount, 1.0f);
  controller->curPoopValue = 4.0f;
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(gut->fillAmount, 0.4f);

  // While this flag is set the character is still seated, so an empty gut must not win yet. The
  // victory comes in the first frame after the flag is cleared.
  animator->SetBool("poop", true);
  controller->curPoopValue = 0.0f;
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(gut->fillAmount, 0.0f);
  EXPECT_FALSE(animator->GetBool("victory"));
  EXPECT_FALSE(controller->freeze);
  EXPECT_FALSE(controller->IsInvoking("SendGameComplete"));

  animator->SetBool("poop", false);
  timer->startTime = 100.0f;
  timer->timeLeft = 60.0f;
  world.Frame(kDt);
  const float wonAt = Now();
  EXPECT_TRUE(animator->GetBool("victory"));
  EXPECT_TRUE(controller->freeze);
  EXPECT_TRUE(timer->freeze);
  GameManager::Data& data = GameManager::instance(world)->data;
  // The exact comparison works because the timer froze with the victory. The looser one after it
  // allows for the 0.1 s that may have been counted down in that frame, near 100 - 60 = 40.
  EXPECT_FLOAT_EQ(data.curTime, timer->startTime - timer->timeLeft);
  EXPECT_NEAR(data.curTime, 40.0f, 0.11f);
  // The emptied value is lifted just above zero, so the condition for winning is not met again in
  // the next frame. The gauge then shows 0.001 / 10 = 0.0001.
  EXPECT_FLOAT_EQ(controller->curPoopValue, 0.001f);
  EXPECT_TRUE(controller->IsInvoking("SendGameComplete"));

  // Taken once: the record keeps the time of the victory.
  const float curTime = data.curTime;
  timer->timeLeft = 30.0f;
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(gut->fillAmount, 0.0001f);
  EXPECT_FLOAT_EQ(data.curTime, curTime);

  // The game manager's completion begins with sound 5.
  StepUntil([&] { return Now() >= wonAt + 0.9f; }, 1.0f);
  EXPECT_EQ(Heard("sfx5"), 0u);
  StepUntil([&] { return Heard("sfx5") == 1; }, 0.2f);
  EXPECT_NEAR(Now(), wonAt + 1.0f, 0.021f);
  Step(20);
  EXPECT_EQ(Heard("sfx0"), 0u);  // the spawner ended with the victory
}

TEST_F(PlayerControllerTest, PreGameOverHandsTheDefeatOnAfterOneAndAHalfSeconds) {
  controller->startSkillTime = controller->endSkillTime = 0.5f;
  world.Frame(kDt);
  controller->PreGameOver();
  const float calledAt = Now();
  // A time in the future blocks uses: with the 0.75 s pause added, nothing can be used for 10.75
  // s, long after the game over at 1.5 s. Doors start no pause but do respect this one, as the
  // last check shows.
  EXPECT_FLOAT_EQ(controller->lastInteractTime, calledAt + 10.0f);
  EXPECT_EQ(Heard("sfx3"), 1u);
  EXPECT_TRUE(animator->GetBool("gameOver"));
  EXPECT_TRUE(controller->freeze);
  EXPECT_TRUE(controller->IsInvoking("SendGameManager"));

  // The game manager's game over begins with sound 4.
  StepUntil([&] { return Now() >= calledAt + 1.4f; }, 1.5f);
  EXPECT_EQ(Heard("sfx4"), 0u);
  StepUntil([&] { return Heard("sfx4") == 1; }, 0.2f);
  EXPECT_NEAR(Now(), calledAt + 1.5f, 0.021f);
  EXPECT_EQ(Heard("sfx0"), 0u);  // the spawner ended with the defeat

  // Nothing can be used in the seconds that are left.
  Focus(Type::Door);
  Use();
  EXPECT_EQ(Pings(), 0);
}

TEST_F(PlayerControllerTest, PreGameOverWithoutSoundSystemStopsAfterTheFirstStep) {
  world.Frame(kDt);
  world.Destroy(sound);
  // The destroyed sound system is gone after this frame; the assertion makes sure of that before
  // the call.
  world.Frame(kDt);
  ASSERT_FALSE(AudioSystem::instance(world));

  // The order of steps inside PreGameOver shows here. The block on uses is written first, then the
  // sound fails, so the animation, the freeze and the planned hand-over do not happen.
  EXPECT_THROW(controller->PreGameOver(), std::runtime_error);
  EXPECT_FLOAT_EQ(controller->lastInteractTime, Now() + 10.0f);
  EXPECT_FALSE(animator->GetBool("gameOver"));
  EXPECT_FALSE(controller->freeze);
  EXPECT_FALSE(controller->IsInvoking("SendGameManager"));
}

TEST_F(PlayerControllerTest, SpawnerWarnsThenCopiesTheTemplateAtRandomIntervals) {
  // The character controller's idle animations draw from the same numbers whenever their waits
  // end; without them the draws here are the spawner's and the idle offset's alone.
  npc->StopAllRoutines();
  world.random().Seed(7);
  // A twin generator with the same seed predicts the waits. Its draws must follow the order used
  // in the world: first pause, idle offset, second pause. One more or one fewer draw in between
  // shifts everything after it.
  engine::Random draws(7);
  const float firstWait = draws.Range(2.0f, 4.0f);
  draws.Range(0.0f, 1.0f);  // the character controller's idle offset, when it starts
  const float secondWait = draws.Range(2.0f, 4.0f);
  controller->startSkillTime = 2.0f;
  controller->endSkillTime = 4.0f;
  world.Frame(0.02f);
  const float startedAt = Now();

  // The limit is the longest possible pause, 4 s, plus a margin.
  StepUntil([&] { return Heard("sfx0") == 1; }, 4.1f);
  const double warnedAt = Starts("sfx0")[0].time;
  EXPECT_NEAR(warnedAt, startedAt + firstWait, 0.021);
  EXPECT_TRUE(Copies().empty());

  const float copiedAt = StepUntil([&] { return !Copies().empty(); }, 1.1f);
  EXPECT_NEAR(copiedAt, warnedAt + 1.0, 0.021);
  ASSERT_EQ(Copies().size(), 1u);
  const engine::Transform& copy = Copies()[0]->transform();
  EXPECT_EQ(copy.position(), templ->transform().position());
  EXPECT_NEAR(glm::dot(copy.rotation(), templ->transform().rotation()), 1.0f, 1e-6f);
  // Creating the copy resets the use time to 0. At least 3 s have passed by now, so the use pause
  // is over and a press can answer the skillcheck at once.
  EXPECT_FLOAT_EQ(controller->lastInteractTime, 0.0f);

  StepUntil([&] { return Heard("sfx0") == 2; }, 4.1f);
  // The next pause is counted from the copy, not from the warning before it.
  EXPECT_NEAR(Starts("sfx0")[1].time, copiedAt + secondWait, 0.021);
}

// A level gives the player a calm start: the first warning waits its own delay, the later ones
// the random pause.
TEST_F(PlayerControllerTest, TheFirstSkillcheckWaitsItsOwnDelayThenTheRandomPauses) {
  // Well away from the 3 s pause, so the two delays cannot be confused.
  controller->firstSkillTime = 9.0f;
  controller->startSkillTime = controller->endSkillTime = 3.0f;
  world.Frame(0.02f);
  const float startedAt = Now();

  StepUntil([&] { return Heard("sfx0") == 1; }, 9.1f);
  EXPECT_NEAR(Starts("sfx0")[0].time, startedAt + 9.0, 0.021);
  const float copiedAt = StepUntil([&] { return !Copies().empty(); }, 1.1f);
  // Two waits lie in between, 9 s and then 1 s, and each may end up to a step late, hence twice
  // the usual tolerance.
  EXPECT_NEAR(copiedAt, startedAt + 10.0f, 0.041f);
  StepUntil([&] { return Heard("sfx0") == 2; }, 3.1f);
  EXPECT_NEAR(Starts("sfx0")[1].time, copiedAt + 3.0, 0.021);
}

// Without a first delay the first pause is drawn like every other.
TEST_F(PlayerControllerTest, WithoutAFirstDelayTheFirstPauseIsTheRandomOne) {
  controller->startSkillTime = controller->endSkillTime = 1.0f;
  world.Frame(0.02f);
  const float startedAt = Now();
  StepUntil([&] { return Heard("sfx0") == 1; }, 1.1f);
  EXPECT_NEAR(Starts("sfx0")[0].time, startedAt + 1.0, 0.021);
}

TEST_F(PlayerControllerTest, SittingDownAfterTheWarningCancelsTheSkillcheck) {
  world.random().Seed(3);
  controller->startSkillTime = 1.0f;
  controller->endSkillTime = 2.0f;
  world.Frame(0.02f);
  StepUntil([&] { return Heard("sfx0") == 1; }, 2.1f);
  const float warnedAt = Now();

  // Sits the character down halfway through the 1 s between warning and copy.
  StepUntil([&] { return Now() >= warnedAt + 0.5f; }, 0.6f);
  animator->SetBool("poop", true);
  // Long enough for another pause of at most 2 s and its warning, had the spawner carried on while
  // the character sits.
  StepUntil([&] { return Now() >= warnedAt + 4.0f; }, 4.0f);
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(Heard("sfx0"), 1u);  // seated: no more warnings either

  animator->SetBool("poop", false);
  StepUntil([&] { return !Copies().empty(); }, 7.0f);
  // The cancelled skillcheck is not resumed: the copy that appears after getting up had a warning
  // of its own.
  EXPECT_EQ(Heard("sfx0"), 2u);
}

TEST_F(PlayerControllerTest, SkillcheckWaitsForTheUsePauseAfterAnOtherUse) {
  controller->startSkillTime = controller->endSkillTime = 1.0f;
  world.Frame(0.02f);
  StepUntil([&] { return Heard("sfx0") == 1; }, 1.1f);
  const float warnedAt = Now();
  controller->lastInteractTime = warnedAt + 0.8f;  // as if an Other object were used then

  const float copiedAt = StepUntil([&] { return !Copies().empty(); }, 2.0f);
  // The use pause ends at 0.8 + 0.75 = 1.55 s after the warning, later than the usual 1 s, so the
  // copy waits for it.
  EXPECT_NEAR(copiedAt, warnedAt + 1.55f, 0.041f);
}

TEST_F(PlayerControllerTest, StopAndStartSkillchecks) {
  controller->startSkillTime = controller->endSkillTime = 1.0f;
  world.Frame(kDt);
  controller->StopSkillchecks();
  // Three seconds, three times the pause, without a warning.
  Step(30);
  EXPECT_EQ(Heard("sfx0"), 0u);

  controller->StartSkillchecks();
  // The pause starts over with the call: 1.1 s hold one warning after 1 s, and the copy would
  // follow only at 2 s.
  Step(11);
  EXPECT_EQ(Heard("sfx0"), 1u);
}

TEST_F(PlayerControllerTest, StartClearsHeldItemsAndItemActiveShowsOrHidesThem) {
  const engine::Asset<engine::Sprite> bottle{"bottle", std::make_shared<engine::Sprite>()};
  // Set before the first frame, so that the controller's start has something to clear.
  body->sprite = bottle;
  hand->sprite = bottle;
  world.Frame(kDt);
  EXPECT_FALSE(body->sprite);
  EXPECT_FALSE(hand->sprite);

  controller->ItemActive(false);
  EXPECT_FALSE(body->enabled() || hand->enabled());
  controller->ItemActive(true);
  EXPECT_TRUE(body->enabled() && hand->enabled());

  body->sprite = bottle;
  hand->sprite = bottle;
  // Unlike ItemActive, which switches the renderers on and off, this empties their sprites.
  controller->ClearItem();
  EXPECT_FALSE(body->sprite || hand->sprite);
}

TEST_F(PlayerControllerTest, DropItemPutsBackOnlyTheItemTheBodyHolds) {
  world.Frame(kDt);
  const engine::Asset<engine::Sprite> bottle{"bottle", std::make_shared<engine::Sprite>()};
  const engine::Asset<engine::Sprite> cup{"cup", std::make_shared<engine::Sprite>()};
  struct Case {
    const char* name;
    engine::Asset<engine::Sprite> held;
    engine::Asset<engine::Sprite> onFloor;
    bool dropped;
  };
  // The match goes by the sprite itself, not by its asset name, as the second case shows. With
  // empty hands nothing matches and the floor item stays hidden.
  const Case cases[] = {{"same sprite", bottle, bottle, true},
                        {"same picture, other name", bottle, {"Bottle", bottle.ptr}, true},
                        {"other sprite", bottle, cup, false},
                        {"empty hands", {}, cup, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* item = world.CreateObject("FloorItem");
    item->SetActive(false);
    item->AddComponent<engine::SpriteRenderer>()->sprite = c.onFloor;
    auto* collider = item->AddComponent<engine::BoxCollider>();
    // The floor item starts hidden with its collider off, as if picked up. A drop has to bring
    // both back, and a refused drop neither.
    collider->SetEnabled(false);
    body->sprite = c.held;

    controller->DropItem(item);
    EXPECT_EQ(item->activeSelf(), c.dropped);
    EXPECT_EQ(collider->enabled(), c.dropped);
  }
}

TEST_F(PlayerControllerTest, AddListenerMovesTheListeningPoint) {
  engine::GameObject* source = world.CreateObject("Radio");
  source->AddComponent<engine::AudioSource>();
  auto* spatial = source->AddComponent<game::ControlSpatial>();
  world.Frame(kDt);

  // The name picks the object whose listener is switched on. The other listener goes off, and the
  // sound source's spatial control is pointed at the same object, so the two stay in agreement.
  controller->AddListener("Main Camera");
  engine::Audio& audio = world.Service<engine::Audio>();
  EXPECT_FALSE(playerListener->enabled());
  EXPECT_TRUE(cameraListener->enabled());
  EXPECT_EQ(audio.activeListener(), cameraListener);
  EXPECT_EQ(spatial->player.get(), camera);

  controller->AddListener("Player");
  EXPECT_FALSE(cameraListener->enabled());
  EXPECT_EQ(audio.activeListener(), playerListener);
  EXPECT_EQ(spatial->player.get(), player);

  // A name that no object has is an error, not a silent no-op.
  EXPECT_THROW(controller->AddListener("Nobody"), std::runtime_error);
}

TEST_F(PlayerControllerTest, CycleWritesTheGameTimeAgainAndAgain) {
  world.Frame(kDt);
  const float calledAt = Now();
  controller->Cycle(0.5f);
  // The first line is written at the call itself, so 1.05 s at an interval of 0.5 s hold three: at
  // 0, 0.5 and 1 s.
  StepUntil([&] { return Now() >= calledAt + 1.05f; }, 1.1f);

  std::vector<float> times;
  for (const std::string& line : world.log().recent()) {
    std::size_t used = 0;
    try {
      // Only a line that is a number from end to end counts. A text that merely begins with digits
      // parses too, but leaves used short of the line's length.
      const float t = std::stof(line, &used);
      if (used == line.size()) times.push_back(t);
    } catch (const std::logic_error&) {  // not a number
    }
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_FLOAT_EQ(times[0], calledAt);
  EXPECT_NEAR(times[1], calledAt + 0.5f, 0.021f);
  // Each wait begins where the last one ended, so late frames add up: one step of tolerance after
  // the first wait, two after the second.
  EXPECT_NEAR(times[2], calledAt + 1.0f, 0.041f);
}

// Any input but none brings the player's next footstep one frame nearer; without footsteps
// there is nothing to bring nearer.
TEST_F(PlayerControllerTest, StepControlShortensTheTimeToTheNextStep) {
  auto* steps = player->AddComponent<game::Stepper>();
  steps->timeToStep = 100.0f;
  steps->mixer = {"GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
  world.Frame(kDt);
  // The size and the sign of the input do not matter: 1 and -0.5 both take off one frame's time,
  // and 0 takes off nothing.
  for (const auto& [input, shorter] : {std::pair{0.0f, 0.0f}, {1.0f, kDt}, {-0.5f, kDt}}) {
    SCOPED_TRACE(input);
    // Read right before the call with no frame in between, so the difference comes from the call
    // alone.
    const float before = steps->timeToStep;
    testing_support::CallByName(*controller, "StepControl", input);
    EXPECT_FLOAT_EQ(steps->timeToStep, before - shorter);
  }
  world.Destroy(steps);
  // Lets the removal take effect, so the last call finds a player without footsteps.
  world.Frame(kDt);
  testing_support::CallByName(*controller, "StepControl", 1.0f);
  EXPECT_FALSE(world.log().Contains("error"));
}

TEST_F(PlayerControllerTest, MissingPartsFailTheirStepAndSaySo) {
  world.Frame(kDt);
  world.CreateObject("Plain");
  controller->focusedItem = world.Find("Plain")->ref();
  Use();
  EXPECT_TRUE(world.log().Contains("the focused item has no InteractObject"));

  controller->ui = {};
  Press(engine::Key::Right);
  world.Frame(kDt);
  EXPECT_TRUE(world.log().Contains("the player has no gut gauge"));
  // The frame's step fails at the gauge before the walk, so the held key does not move the player.
  EXPECT_FLOAT_EQ(player->transform().position().x, 0.0f);
}

TEST_F(PlayerControllerTest, AUsePauseThatIsAlreadyOverStillWaitsOneFrame) {
  constexpr float dt = 0.25f;  // exact in binary: the one-second wait ends on a frame
  controller->startSkillTime = controller->endSkillTime = 1.0f;
  world.Frame(dt);
  StepUntil([&] { return Heard("sfx0") == 1; }, 1.5f, dt);
  const float warnedAt = Now();
  // Stops on the very frame in which the 1 s after the warning ends. The use pause was over long
  // before, yet the copy must come one frame later, not in this one.
  StepUntil([&] { return Now() >= warnedAt + 1.0f; }, 1.5f, dt);
  EXPECT_TRUE(Copies().empty());
  world.Frame(dt);
  EXPECT_EQ(Copies().size(), 1u);
}

}  // namespace
