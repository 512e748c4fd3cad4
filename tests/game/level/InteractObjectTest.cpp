/*
 * Runs InteractObject in a real World by moving a player collider in and out of item zones and
 * reading the focus, outline, icon copy, zone and recorded event lists. The focus is shared state:
 * one reference in PlayerController, for which the items compete. Entering and leaving are noticed
 * during a step, so tests usually step once with the player away, move it, then step again. Timed
 * effects are checked by stepping until a condition holds and comparing the game time with the
 * expected moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/level/InteractObject.h"
#include "game/player/PlayerController.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::SpriteRenderer;
using game::InteractObject;
using game::PlayerController;
using testing_support::Recorder;
using Type = game::InteractObject::TypeOfInteract;

namespace {

using testing_support::kDt;
// The order follows the numeric values of TypeOfInteract, because one test casts an index to Type
// and expects the icon name at that index.
const std::vector<std::string> kIconNames = {"Иконка_дверь", "Иконка_диалоги", "Иконка_рука",
                                             "Иконка_туалет"};

class InteractObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    MakeIcons(30.0f);
    player = world.CreateObject("Player");
    controller = player->AddComponent<PlayerController>();
    // Only its fields take part here; its own frame step is somebody else's behaviour.
    controller->SetEnabled(false);
    // The box reaches 0.25 to either side of the player, which decides the zones it touches at a
    // given x.
    player->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
    player->AddComponent<engine::Rigidbody>();
    // Far from the zones built below, so an item can be created without being entered at once.
    MovePlayer(-50.0f);
    recorder = world.CreateObject("Journal")->AddComponent<Recorder>();
  }

  // Nothing under test is expected to fail a step.
  void TearDown() override { EXPECT_FALSE(world.log().Contains("error in")); }

  // The angle marks a set of templates. A copy keeps its template's rotation, so a test can tell
  // the 30 degree set from the 45 degree one.
  void MakeIcons(float degrees) {
    for (const std::string& name : kIconNames) {
      GameObject* icon = world.CreateObject(name);
      icon->transform().SetLocalPosition({100.0f, 100.0f, 0.0f});
      icon->transform().SetLocalRotation(engine::Transform::ZRotation(degrees));
      icon->AddComponent<SpriteRenderer>();
    }
  }

  // An object at x with a 2x2 zone, an icon point above it, one hidden outline sprite and
  // `lists` event lists that each note "<name><k>".
  InteractObject& MakeItem(const std::string& name, float x, Type type = Type::Door,
                           int lists = 1) {
    GameObject* o = world.CreateObject(name);
    o->transform().SetLocalPosition({x, 0.0f, 0.0f});
    o->AddComponent<BoxCollider>()->SetSize(glm::vec3(2.0f));
    GameObject* point = world.CreateObject("IconPoint", o);
    point->transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    auto* glow = world.CreateObject("Outline", o)->AddComponent<SpriteRenderer>();
    // Starts off, so a lit outline in a test comes from the item itself.
    glow->SetEnabled(false);
    auto* item = o->AddComponent<InteractObject>();
    item->type = type;
    item->iconPosition = point->ref();
    item->outline = {glow->ref<SpriteRenderer>()};
    // With the name "Door" and three lists the texts are Door0, Door1 and Door2, which the
    // recorder keeps as "Say Door0" and so on.
    for (int k = 0; k < lists; ++k) item->Events.push_back(Note(name + std::to_string(k)));
    return *item;
  }

  // The list has one entry that calls Say on the shared recorder, so Note("refused") shows up in
  // Notes() as "Say refused" once the list has run.
  engine::EventList Note(const std::string& text) {
    engine::EventList list;
    list.Add({recorder->gameObject().ref(), recorder->ref(), recorder->type().FindOperation("Say"),
              engine::Value(text)});
    return list;
  }

  static engine::EventEntry SetCurEventEntry(InteractObject& item, int i) {
    // InteractObject has a field named type that hides the base's type() function, so the call has
    // to go through Component.
    return {item.gameObject().ref(), item.ref(),
            static_cast<engine::Component&>(item).type().FindOperation("SetCurEvent"),
            engine::Value(i)};
  }

  // A sound system with the world's own mixer, and a use sound for the item.
  void GiveSound(InteractObject& item) {
    GameObject* sound = world.CreateObject("Sound");
    // The object is off while the component is added and given its mixer, so the mixer is already
    // set when the system becomes active.
    sound->SetActive(false);
    sound->AddComponent<game::AudioSystem>()->mixer = {
        "GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
    sound->SetActive(true);
    item.interactSound = testing_support::AddClip(world, "creak", 0.2f);
  }
  const engine::Ring<engine::SoundStart>& Sounds() {
    return world.Service<engine::Audio>().soundStarts();
  }

  void MovePlayer(float x) { player->transform().SetPosition({x, 0.0f, 0.0f}); }
  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  float Now() const { return world.clock().time(); }
  GameObject* Focused() const { return controller->focusedItem.get(); }
  static bool ZoneOn(const InteractObject& item) {
    return item.GetComponent<BoxCollider>()->enabled();
  }
  // Needs a non-empty outline; MakeItem puts one sprite in it.
  static SpriteRenderer& Glow(const InteractObject& item) { return *item.outline.front(); }
  // Copies carry the template's name plus "(Clone)", so the templates themselves do not match.
  bool AnyIconCopy() const {
    for (const std::string& name : kIconNames) {
      if (world.Find(name + "(Clone)")) return true;
    }
    return false;
  }
  std::vector<std::string> Notes() const { return recorder->calls; }

  // Steps until the condition holds, at most 200 frames, and gives the game time of that frame.
  float StepUntil(const std::function<bool()>& condition,
                  std::source_location where = std::source_location::current()) {
    // On a timeout the result is -1, which also fails the lower bound in ExpectFrameAfter. The
    // default source location is taken at the caller, so it names the line in the test.
    return testing_support::StepUntil(world, condition, 200 * kDt, kDt, where).value_or(-1.0f);
  }

  // A timed step is seen in the first frame at or after its moment.
  static void ExpectFrameAfter(float seen, float moment) {
    // Effects show up on whole frames, so up to one frame of delay is accepted, and 1e-4 absorbs
    // float rounding. For a moment of 0.75 the range runs from 0.7499 up to, but not including,
    // 0.7501 plus kDt.
    EXPECT_GE(seen, moment - 1e-4f);
    EXPECT_LT(seen, moment + kDt + 1e-4f);
  }

  testing_support::TempDir dir;
  engine::World world;
  GameObject* player = nullptr;
  PlayerController* controller = nullptr;
  Recorder* recorder = nullptr;
};

TEST_F(InteractObjectTest, EnteringGivesFocusOutlineAndIcon) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  MovePlayer(0.0f);
  Step();
  EXPECT_EQ(Focused(), &door.gameObject());
  EXPECT_TRUE(Glow(door).enabled());
  ASSERT_TRUE(door.iconInstance);
  EXPECT_EQ(door.iconInstance->name(), "Иконка_дверь(Clone)");
}

TEST_F(InteractObjectTest, ThreeListsRunInTurnAndTheCounterNeverWraps) {
  InteractObject& door = MakeItem("Door", 0.0f, Type::Door, 3);
  Step();
  // No step follows, so with zero latency the list has to run inside Action itself.
  for (int use = 0; use < 5; ++use) door.Action(0.0f);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say Door0", "Say Door1", "Say Door2", "Say Door0",
                                               "Say Door1"}));
  // The list is the counter modulo the number of lists: uses 0 to 4 pick 0, 1, 2, 0, 1, and the
  // counter stands at 5 afterwards.
  EXPECT_EQ(door.curEvent, 5);
}

TEST_F(InteractObjectTest, SetCurEventFromARunningListPicksTheNextList) {
  InteractObject& door = MakeItem("Door", 0.0f, Type::Door, 3);
  // The second use runs list 1, which sets the index back to 0, and the third use then runs list
  // 0. Were the counter advanced after the list had run, that 0 would become 1 and Door1 would
  // come twice in a row.
  door.Events[1].Add(SetCurEventEntry(door, 0));
  Step();
  for (int use = 0; use < 5; ++use) door.Action(0.0f);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say Door0", "Say Door1", "Say Door0", "Say Door1",
                                               "Say Door0"}));
}

TEST_F(InteractObjectTest, SetCurEventTakesOnlyIndicesOfExistingLists) {
  InteractObject& door = MakeItem("Door", 0.0f, Type::Door, 3);
  Step();
  struct Case {
    int index;
    int expected;
  };
  for (const Case c : {Case{-1, 1}, Case{3, 1}, Case{2, 2}, Case{0, 0}}) {
    SCOPED_TRACE(c.index);
    // Starting from 1 makes a refused index visible: -1 and 3 lie outside 0..2 and leave the 1 in
    // place.
    door.curEvent = 1;
    door.SetCurEvent(c.index);
    EXPECT_EQ(door.curEvent, c.expected);
  }
}

TEST_F(InteractObjectTest, BlockedUseRefusesAndComesBackAfterTheWindow) {
  InteractObject& door = MakeItem("Door", 0.0f);
  door.OnBlock = Note("refused");
  // The item has a sound, so the empty sound list further down means that a refused use is silent.
  GiveSound(door);
  Step();
  MovePlayer(0.0f);
  Step();
  ASSERT_EQ(Focused(), &door.gameObject());

  door.BlockOn();
  door.Action(0.0f);
  const float usedAt = Now();
  // The refusal is visible within the call itself: focus and zone go, while the outline stays on
  // and turns red. The OnBlock list has not run yet.
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(ZoneOn(door));
  EXPECT_TRUE(Glow(door).enabled());
  EXPECT_EQ(Glow(door).color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(Notes().empty());

  Step();
  // OnBlock runs in place of the item's own list, and the counter does not move, so the refused
  // use does not consume a turn.
  EXPECT_EQ(Notes(), std::vector<std::string>{"Say refused"});
  EXPECT_EQ(door.curEvent, 0);
  EXPECT_FALSE(AnyIconCopy());
  EXPECT_TRUE(Sounds().empty());

  const float back = StepUntil([&] { return ZoneOn(door); });
  // The window ends 0.75 s after the use. Zone, white colour and dark outline all come back in
  // that same frame.
  ExpectFrameAfter(back, usedAt + 0.75f);
  EXPECT_EQ(Glow(door).color, glm::vec4(1.0f));
  EXPECT_FALSE(Glow(door).enabled());
  EXPECT_EQ(Focused(), nullptr);

  // The zone is on again, but the player standing in it is noticed one step later.
  Step();
  EXPECT_EQ(Focused(), &door.gameObject());
  EXPECT_TRUE(Glow(door).enabled());
  EXPECT_EQ(door.curEvent, 0);
}

TEST_F(InteractObjectTest, UsePlaysTheSoundAtTheObjectsXAndThePlayersHeight) {
  InteractObject& door = MakeItem("Door", 4.0f);
  GiveSound(door);
  // Each coordinate differs from the item's, which stands at (4, 0, 0). The expected source (4, 2,
  // 3) therefore shows x coming from the item and both y and z from the player.
  player->transform().SetPosition({-50.0f, 2.0f, 3.0f});
  Step();
  door.Action(0.0f);
  Step();
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds().front().clip, "creak");
  GameObject* source = world.Find(Sounds().front().objectPath);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->transform().position(), glm::vec3(4.0f, 2.0f, 3.0f));
  EXPECT_EQ(Notes(), std::vector<std::string>{"Say Door0"});
}

TEST_F(InteractObjectTest, UseDropsFocusAtOnceAndRunsTheListAfterTheLatency) {
  for (const float latency : {0.0f, 0.375f}) {
    SCOPED_TRACE(latency);
    // Both rounds share one fixture, so notes from the first would spoil the checks of the second.
    recorder->calls.clear();
    InteractObject& item = MakeItem("Box", 0.0f, Type::Other);
    Step();
    MovePlayer(0.0f);
    Step();
    ASSERT_EQ(Focused(), &item.gameObject());

    item.Action(latency);
    const float usedAt = Now();
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_FALSE(ZoneOn(item));
    EXPECT_FALSE(Glow(item).enabled());
    // With no latency the list has already run when Action returns; with 0.375 s it is still
    // pending.
    EXPECT_EQ(Notes().empty(), latency > 0.0f);
    if (latency > 0.0f)
      ExpectFrameAfter(StepUntil([&] { return !Notes().empty(); }), usedAt + latency);
    EXPECT_EQ(Notes(), std::vector<std::string>{"Say Box0"});

    Step(100);  // nothing here switches a used zone back on
    EXPECT_FALSE(ZoneOn(item));
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_FALSE(AnyIconCopy());
    // The next round builds another Box at the same place, so the player leaves and the old item
    // goes before the last step.
    MovePlayer(-50.0f);
    world.Destroy(&item.gameObject());
    Step();
  }
}

TEST_F(InteractObjectTest, FirstEnteredKeepsTheFocusAndTheOtherTakesItWhenFreed) {
  enum class Release { Use, Leave };
  for (const Release release : {Release::Use, Release::Leave}) {
    SCOPED_TRACE(release == Release::Use ? "freed by use" : "freed by leaving");
    InteractObject& first = MakeItem("First", 0.0f);    // zone -1..1
    InteractObject& second = MakeItem("Second", 1.6f);  // zone 0.6..2.6
    Step();
    // The player's box spans -0.75..-0.25 here, inside the first zone and clear of the second,
    // which starts at 0.6.
    MovePlayer(-0.5f);
    Step();
    ASSERT_EQ(Focused(), &first.gameObject());
    // The box now spans 0.25..0.75 and overlaps both zones.
    MovePlayer(0.5f);  // now in both zones
    Step(20);
    EXPECT_EQ(Focused(), &first.gameObject());
    EXPECT_FALSE(Glow(second).enabled());
    EXPECT_FALSE(second.iconInstance);

    if (release == Release::Use) {
      first.Action(0.0f);  // the player stays where it is
    } else {
      // The box spans 1.35..1.85, past the first zone's edge at 1.
      MovePlayer(1.6f);  // out of the first zone, still in the second
    }
    Step();
    // The second item was entered long before, so it must have been waiting: it takes the freed
    // focus without a new enter.
    EXPECT_EQ(Focused(), &second.gameObject());
    EXPECT_TRUE(Glow(second).enabled());
    EXPECT_FALSE(Glow(first).enabled());
    EXPECT_FALSE(first.iconInstance);
    EXPECT_TRUE(second.iconInstance);

    // The second item holds the focus, so it is removed through its own DestroyObject, which gives
    // the focus up. The first no longer holds anything and can be destroyed directly.
    second.DestroyObject();
    world.Destroy(&first.gameObject());
    MovePlayer(-50.0f);
    Step();
  }
}

TEST_F(InteractObjectTest, SkillcheckPushesTheFocusedDoorOutUntilItIsFreed) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  MovePlayer(0.0f);
  Step();
  ASSERT_EQ(Focused(), &door.gameObject());

  // Created around a player who is already standing there, so the next step counts as entering it.
  InteractObject& skill = MakeItem("Skillcheck", 0.0f, Type::Skillcheck);
  Step();
  const float pushedAt = Now();
  EXPECT_EQ(Focused(), &skill.gameObject());
  EXPECT_FALSE(Glow(door).enabled());
  EXPECT_FALSE(door.iconInstance);
  EXPECT_FALSE(ZoneOn(door));
  // A skillcheck takes the focus but shows neither outline nor icon.
  EXPECT_FALSE(Glow(skill).enabled());
  EXPECT_FALSE(skill.iconInstance);
  EXPECT_FALSE(AnyIconCopy());

  // The door's zone comes back shortly, but the door only waits while the skillcheck holds on.
  ExpectFrameAfter(StepUntil([&] { return ZoneOn(door); }), pushedAt + 0.1f);
  Step(30);
  EXPECT_EQ(Focused(), &skill.gameObject());
  EXPECT_FALSE(Glow(door).enabled());

  skill.DestroyObject();
  // The focus is free as soon as DestroyObject returns; the waiting door picks it up in the
  // following step.
  EXPECT_EQ(Focused(), nullptr);
  Step();
  EXPECT_EQ(Focused(), &door.gameObject());
  EXPECT_TRUE(Glow(door).enabled());
  EXPECT_TRUE(door.iconInstance);
  EXPECT_EQ(world.Find("Skillcheck"), nullptr);
}

TEST_F(InteractObjectTest, EnteringSoonAfterAnOtherUseWaitsForTheEndOfTheWindow) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  // The enter is reported at the next step, 0.5 s after this use.
  controller->lastInteractTime = Now() + kDt - 0.5f;
  const float windowEnd = controller->lastInteractTime + 0.75f;
  MovePlayer(0.0f);
  Step();
  EXPECT_EQ(Focused(), nullptr);

  // At the end of the window the zone is switched off and, 0.1 s later, on again, so that the
  // player inside is entered anew. Counted from the first enter, that is off at about 0.25 s, on
  // at about 0.35 s, and focus one step after that.
  const float reloaded = StepUntil([&] { return !ZoneOn(door); });
  ExpectFrameAfter(reloaded, windowEnd);
  EXPECT_TRUE(world.log().Contains("Start enable collider"));
  EXPECT_EQ(Focused(), nullptr);

  const float back = StepUntil([&] { return ZoneOn(door); });
  ExpectFrameAfter(back, reloaded + 0.1f);
  EXPECT_EQ(Focused(), nullptr);
  Step();
  EXPECT_EQ(Focused(), &door.gameObject());
}

TEST_F(InteractObjectTest, NoFocusWhileThePlayerIsFrozen) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  controller->freeze = true;
  MovePlayer(0.0f);
  // The enter happens while the player is frozen and is not lost: after the freeze ends the door
  // gets the focus although the player has not moved.
  Step(30);
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(Glow(door).enabled());
  EXPECT_FALSE(AnyIconCopy());

  controller->freeze = false;
  Step();
  EXPECT_EQ(Focused(), &door.gameObject());
}

TEST_F(InteractObjectTest, LeavingWhileWaitingForTheFocusEndsTheWait) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  controller->freeze = true;
  MovePlayer(0.0f);
  // Long enough for the door to be waiting for the focus when the player leaves.
  Step(5);
  MovePlayer(-50.0f);
  Step();
  controller->freeze = false;
  // If the wait outlived the exit, the door would now take the focus with the player far away.
  Step(30);
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(Glow(door).enabled());
  EXPECT_TRUE(ZoneOn(door));  // back after the short exit pause
}

TEST_F(InteractObjectTest, EachTypeShowsItsIconUprightAtTheIconPoint) {
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(kIconNames[t]);
    InteractObject& item = MakeItem("Item", 0.0f, static_cast<Type>(t));
    // Item and icon point scales multiply to (-6, 1, 1), and the point ends up at (0, 3, 0) in the
    // world. The copy has no parent: it takes that position and the template's rotation, but its
    // scale is (1, 1, 0.5).
    item.transform().SetLocalScale({-2.0f, 2.0f, 1.0f});  // mirrored
    item.iconPosition->transform().SetLocalScale({3.0f, 0.5f, 1.0f});
    Step();
    MovePlayer(0.0f);
    Step();
    ASSERT_TRUE(item.iconInstance);
    GameObject& icon = *item.iconInstance;
    const GameObject& original = *world.Find(kIconNames[t]);
    EXPECT_EQ(icon.name(), kIconNames[t] + "(Clone)");
    EXPECT_EQ(icon.parent(), nullptr);
    EXPECT_EQ(icon.transform().position(), item.iconPosition->transform().position());
    EXPECT_EQ(icon.transform().rotation(), original.transform().rotation());
    EXPECT_EQ(icon.transform().localScale(), glm::vec3(1.0f, 1.0f, 0.5f));

    // Removing the item has to take its icon copy along, or the copy would stay behind in the
    // scene.
    item.DestroyObject();
    MovePlayer(-50.0f);
    Step();
    EXPECT_FALSE(AnyIconCopy());
  }
}

TEST_F(InteractObjectTest, IconTableKeepsLiveTemplatesAndRefillsFromTheNewScene) {
  // Out of the player's reach; it is there so that the icon table is filled before the templates
  // are renamed.
  MakeItem("Old", 10.0f);
  Step();
  // The table still holds the first templates while they live, whatever else takes the name.
  for (const std::string& name : kIconNames) world.Find(name)->SetName("old " + name);
  MakeIcons(45.0f);
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  MovePlayer(0.0f);
  Step();
  ASSERT_TRUE(door.iconInstance);
  // 30 degrees shows that the copy came from the first set, although the 45 degree set now owns
  // the names.
  EXPECT_EQ(door.iconInstance->transform().rotation(), engine::Transform::ZRotation(30.0f));

  // With the first templates destroyed, the table has to look the names up again and finds the
  // second set.
  for (const std::string& name : kIconNames) world.Destroy(world.Find("old " + name));
  door.DestroyObject();
  Step();
  // The player still stands at 0, so one step is enough to enter the new item.
  InteractObject& next = MakeItem("Next", 0.0f);
  Step();
  ASSERT_TRUE(next.iconInstance);
  EXPECT_EQ(next.iconInstance->transform().rotation(), engine::Transform::ZRotation(45.0f));
}

TEST_F(InteractObjectTest, DisabledComponentIgnoresEnterButStillHandlesExit) {
  InteractObject& door = MakeItem("Door", 0.0f);
  InteractObject& shelf = MakeItem("Shelf", 10.0f);
  Step();
  // The shelf's zone stays on; just the component is disabled, and the enter has to be ignored.
  shelf.SetEnabled(false);
  MovePlayer(10.0f);
  Step(5);
  EXPECT_EQ(Focused(), nullptr);

  MovePlayer(0.0f);
  Step();
  ASSERT_EQ(Focused(), &door.gameObject());
  // Disabled while it holds the focus. Leaving must still clear focus, outline and icon, or the
  // player would keep a focused item that is out of reach.
  door.SetEnabled(false);
  MovePlayer(-50.0f);
  Step();
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(Glow(door).enabled());
  EXPECT_FALSE(AnyIconCopy());
}

TEST_F(InteractObjectTest, OtherCollidersDoNotTakeTheFocus) {
  MakeItem("Door", 0.0f);
  // It has a collider and a rigidbody like the player, so an overlap by such a body alone must not
  // give focus.
  GameObject* rat = world.CreateObject("Rat");
  rat->AddComponent<BoxCollider>();
  rat->AddComponent<engine::Rigidbody>();
  Step(5);
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(AnyIconCopy());
}

TEST_F(InteractObjectTest, RemovingTheObjectOrComponentFreesTheFocus) {
  for (const bool wholeObject : {true, false}) {
    SCOPED_TRACE(wholeObject);
    InteractObject& item = MakeItem("Item", 0.0f);
    Step();
    MovePlayer(0.0f);
    Step();
    ASSERT_EQ(Focused(), &item.gameObject());
    // Taken before the removal, because in the component-only round the item is gone after the
    // step while its object lives on.
    GameObject& object = item.gameObject();
    if (wholeObject) {
      item.DestroyObject();
    } else {
      item.DestoyComponent();
    }
    EXPECT_EQ(Focused(), nullptr);
    // The removal is completed by the next step, so the item can still be read here but not after
    // it.
    EXPECT_FALSE(Glow(item).enabled());
    Step();
    EXPECT_FALSE(AnyIconCopy());
    EXPECT_EQ(world.Find("Item") != nullptr, !wholeObject);
    if (!wholeObject) {
      EXPECT_EQ(object.GetComponent<InteractObject>(), nullptr);
      world.Destroy(&object);
    }
    MovePlayer(-50.0f);
    Step();
  }
}

TEST_F(InteractObjectTest, ReloadColliderSwitchesAnOnZoneOffForAMoment) {
  InteractObject& door = MakeItem("Door", 0.0f);
  Step();
  // A zone that is already off is left alone: no reload is logged and it does not come on later.
  // This part runs first because the log would keep the line from the second part.
  door.GetComponent<BoxCollider>()->SetEnabled(false);
  door.ReloadCollider();
  Step(10);
  EXPECT_FALSE(ZoneOn(door));
  EXPECT_FALSE(world.log().Contains("Start enable collider"));

  door.GetComponent<BoxCollider>()->SetEnabled(true);
  door.ReloadCollider();
  const float reloaded = Now();
  EXPECT_FALSE(ZoneOn(door));
  EXPECT_TRUE(world.log().Contains("Start enable collider"));
  ExpectFrameAfter(StepUntil([&] { return ZoneOn(door); }), reloaded + 0.1f);
}

TEST_F(InteractObjectTest, ObjectWithoutAZoneSkipsTheZoneSteps) {
  InteractObject& item = MakeItem("Item", 0.0f);
  world.Destroy(item.GetComponent<BoxCollider>());
  Step();
  // Without a collider the item cannot be entered, so focus and outline are set by hand to give
  // RemoveItem something to clear.
  controller->focusedItem = item.gameObject().ref();
  Glow(item).SetEnabled(true);
  item.ReloadCollider();
  // Focus and outline are cleared within the call, whatever the delay passed in.
  item.RemoveItem(0.5f);
  EXPECT_EQ(Focused(), nullptr);
  EXPECT_FALSE(Glow(item).enabled());
  Step(40);
  EXPECT_FALSE(world.log().Contains("Start enable collider"));
}

TEST_F(InteractObjectTest, SetColliderPositionWritesTheWorldOffsetAsTheCentre) {
  InteractObject& door = MakeItem("Door", 1.0f);
  door.transform().SetLocalScale(glm::vec3(2.0f));
  GameObject* mark = world.CreateObject("Mark");
  mark->transform().SetLocalPosition({3.0f, 1.0f, 0.0f});
  door.SetColliderPosition(mark);
  // The centre is the plain world difference, (3, 1, 0) minus (1, 0, 0). It is not divided by the
  // door's scale of 2, which would give (1, 0.5, 0).
  EXPECT_EQ(door.GetComponent<BoxCollider>()->center(), glm::vec3(2.0f, 1.0f, 0.0f));
}

TEST_F(InteractObjectTest, ApplicationQuitAsksTheAppToQuit) {
  InteractObject& door = MakeItem("Door", 0.0f);
  door.ApplicationQuit();
  // Quitting is a request flag on the world, set without a step.
  EXPECT_TRUE(world.quitRequested());
}

}  // namespace
