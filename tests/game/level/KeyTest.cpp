/*
 * Checks when an object carrying a Key stays active, and how collected keys carry over between
 * levels and runs. Ownership lives in three flags of the game manager's record, which the tests
 * read and write through Record(). A level start reads those flags to settle which objects remain,
 * AddKey sets one, and CheckKeys runs the all-keys list. The manager must therefore exist before a
 * level is loaded, and a level must be started before its keys or journal are looked up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/level/Key.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::GameManager;
using game::Key;

namespace {

using testing_support::kDt;

// A level with the second key lying about, its lock, and a journal for the all-keys list.
constexpr const char* kLevel = R"json({"objects": [
  {"name": "Journal", "components": [{"type": "Recorder"}]},
  {"name": "Ключ", "components": [{"type": "Key", "fields": {"keyNumber": 1,
    "onAllKeys": [{"target": "Journal", "component": "Recorder", "op": "Say", "arg": "all"}]}}]},
  {"name": "Замок", "components": [{"type": "Key", "fields": {"keyNumber": 1, "onLock": true}}]}
]})json";

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // Both paths lie in this test's own temporary directory, so a second world given the same path
    // finds the save of the first.
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::AddGameManager(world);
    Step();
  }

  void TearDown() override { EXPECT_FALSE(world.log().Contains("error in")); }

  GameManager::Data& Record() { return GameManager::instance(world)->data; }
  void Step() { testing_support::Step(world, 1, kDt); }
  // A failed ASSERT here leaves only this helper, not the calling test. The step after loading
  // lets the new objects start, which is when keys put themselves away.
  void StartLevel() {
    ASSERT_EQ(world.LoadSceneText("Level2", kLevel, "Level2.json"), std::nullopt);
    Step();
  }
  // A name absent from the roots reads as not shown, just like an inactive object.
  bool Shown(const char* name) const {
    const GameObject* o = FindAnyway(name);
    return o && o->activeSelf();
  }
  // Inactive objects are not found by name among the active ones.
  const GameObject* FindAnyway(const char* name) const {
    // Only root objects are searched and the first match wins, so the level keeps its objects at
    // the top with distinct names.
    for (const auto& root : world.roots()) {
      if (root->name() == name) return root.get();
    }
    return nullptr;
  }
  int AllKeysRuns() const {
    const auto* journal = world.Find("Journal")->GetComponent<testing_support::Recorder>();
    return static_cast<int>(std::count(journal->calls.begin(), journal->calls.end(), "Say all"));
  }
  Key& KeyOf(const char* name) {
    // The object must exist, since the lookup is dereferenced unchecked. The reference is good
    // only until the next StartLevel, which replaces the level's objects.
    return *const_cast<GameObject*>(FindAnyway(name))->GetComponent<Key>();
  }

  // Declared before the world, so it is destroyed after it and the directory outlives whatever
  // uses it.
  testing_support::TempDir dir;
  engine::World world;
};

// Whether an object with a Key is still there once it has started.
struct StartCase : testing_support::NamedCase {
  int keyNumber;
  bool onLock;
  bool owned;  // every key of the record
  bool shown;
};

class KeyStartTest : public KeyTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(KeyStartTest, TheObjectStaysOnlyAsItsKeyAllows) {
  const StartCase& c = GetParam();
  // All three flags get the same value, so these cases do not tell which flag a number reads; the
  // AddKey test ties number 1 to secondKey.
  Record().firstKey = Record().secondKey = Record().thirdKey = c.owned;
  GameObject* object = world.CreateObject("Thing");
  Key* key = object->AddComponent<Key>();
  // The fields are set after the component is added but before the step, so the key must read them
  // when it starts.
  key->keyNumber = c.keyNumber;
  key->onLock = c.onLock;
  Step();
  EXPECT_EQ(object->activeSelf(), c.shown);
}

// For numbers 0 to 2 the object is shown exactly when owned equals onLock: a lock with its key
// owned stays, a key already owned goes. Numbers 3 and -1 match no flag, and the object stays
// either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyStartTest,
    ::testing::Values(StartCase{"AKeyNotYetOwnedLiesThere", 1, false, false, true},
                      StartCase{"AnOwnedKeyIsGone", 1, false, true, false},
                      StartCase{"ALockWithoutItsKeyIsGone", 1, true, false, false},
                      StartCase{"ALockShowsTheOwnedKey", 1, true, true, true},
                      StartCase{"TheFirstKeyOwned", 0, false, true, false},
                      StartCase{"TheThirdKeyOwned", 2, false, true, false},
                      StartCase{"AKeyOfNoNumberStays", 3, false, true, true},
                      StartCase{"ALockOfNoNumberStays", -1, true, false, true}),
    testing_support::CaseName());

TEST_F(KeyTest, AKeyCollectedInALevelIsMissingFromItsNextStartAndItsLockShows) {
  StartLevel();
  EXPECT_TRUE(Shown("Ключ"));
  EXPECT_FALSE(Shown("Замок"));
  testing_support::CallByName(KeyOf("Ключ"), "AddKey");
  EXPECT_TRUE(Record().secondKey);
  EXPECT_FALSE(Record().firstKey);
  EXPECT_FALSE(Record().thirdKey);

  StartLevel();
  EXPECT_FALSE(Shown("Ключ"));
  EXPECT_TRUE(Shown("Замок"));
  EXPECT_EQ(AllKeysRuns(), 0);
}

TEST_F(KeyTest, TheKeysOutlastTheRunThroughTheSaveFile) {
  StartLevel();
  testing_support::CallByName(KeyOf("Ключ"), "AddKey");
  // Quitting comes before the second world is built, because that world must find the collected
  // key in the save file.
  world.Quit();

  engine::World next;
  next.folders() = engine::DataFolders(dir.path(), dir.path());
  testing_support::AddGameManager(next);
  testing_support::Step(next, 1, kDt);
  ASSERT_EQ(next.LoadSceneText("Level2", kLevel, "Level2.json"), std::nullopt);
  testing_support::Step(next, 1, kDt);
  ASSERT_TRUE(GameManager::instance(next));
  EXPECT_TRUE(GameManager::instance(next)->data.secondKey);
  EXPECT_EQ(next.Find("Ключ"), nullptr);
  EXPECT_NE(next.Find("Замок"), nullptr);
}

TEST_F(KeyTest, TheLastKeyRunsTheAllKeysListOnlyWhenChecked) {
  // With the first and third keys owned, collecting the level's key number 1 completes the set.
  Record().firstKey = Record().thirdKey = true;
  StartLevel();
  testing_support::CallByName(KeyOf("Ключ"), "AddKey");
  EXPECT_EQ(AllKeysRuns(), 0);
  testing_support::CallByName(KeyOf("Ключ"), "CheckKeys");
  EXPECT_EQ(AllKeysRuns(), 1);

  // At the next start the key puts itself away and still runs its list.
  StartLevel();
  EXPECT_FALSE(Shown("Ключ"));
  // Reloading brought a fresh journal, so this 1 comes from the new start and not from the earlier
  // CheckKeys.
  EXPECT_EQ(AllKeysRuns(), 1);
}

TEST_F(KeyTest, AddingAKeyOfNoNumberChangesNothing) {
  StartLevel();
  Key& key = KeyOf("Ключ");
  // The number is changed after the key has started, so only AddKey meets the value 3.
  key.keyNumber = 3;
  testing_support::CallByName(key, "AddKey");
  EXPECT_FALSE(Record().firstKey || Record().secondKey || Record().thirdKey);
}

}  // namespace
