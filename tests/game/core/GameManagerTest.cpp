/*
 * Runs the game manager inside a small engine world and checks what it loads, changes and writes
 * back. Most tests prepare files in a temporary folder, call Start() to load the main menu and run
 * one frame, then look at the manager's record, the objects in the scene, the mixer, the log and
 * the files left on disk. The manager reads its save during that start, so files and folders have
 * to be in place beforehand. The save is scrambled JSON, and the fixture's helpers apply the same
 * scrambling to write or read it. The last tests need no world and check the record's access to
 * fields by name.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/io/Utf16.h"
#include "game/core/GameManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::GameManager;
using game::Language;
using testing_support::ReadBytes;
using testing_support::Step;
using testing_support::WriteBytes;

namespace {

// The folder is declared before the world, so the world is destroyed first, while its files still
// have a place to be.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    testing_support::UseContent(world);
    // The data folder is the temporary directory itself, which is why the tests find savedata.poop
    // directly under it. Set before Start(), because the manager looks for its files while
    // starting.
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // Loading a scene returns an empty optional on success. The frame after it lets the manager
  // start, and with that read the save; before it the record holds nothing from disk.
  GameManager& Start() {
    EXPECT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
    world.Frame(0.02f);
    GameManager* gm = GameManager::instance(world).get();
    EXPECT_NE(gm, nullptr);
    return *gm;
  }

  // One function serves both directions, since EncodeDecrypt undoes itself with the same key. The
  // key works on UTF-16 units, so the text goes from UTF-8 to UTF-16 and back; it has to be valid
  // UTF-8 for the conversions to give a value.
  static std::string Scramble(const std::string& text, std::uint16_t key) {
    auto units = engine::ToUtf16(text, nullptr);
    return *engine::ToUtf8(game::SaveFile::EncodeDecrypt(*units, key), nullptr);
  }
  // The key comes from a default-constructed manager, so this matches the file only as long as the
  // scene leaves secretKey at its default.
  std::string SavedJson() const {
    return Scramble(ReadBytes(dir / "savedata.poop"), GameManager{}.secretKey);
  }
  void WriteSave(const std::string& json) const {
    WriteBytes(dir / "savedata.poop", Scramble(json, GameManager{}.secretKey));
  }
  bool Shown(const char* name) const { return world.Find(name) != nullptr; }
  float Volume(const char* parameter) {
    return *world.Service<engine::Audio>().mixer().GetFloat(parameter);
  }

  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(GameManagerTest, FirstLaunchUsesDefaultsAndWritesOnlyAtQuit) {
  GameManager& gm = Start();
  EXPECT_TRUE(gm.firstLaunch);
  EXPECT_EQ(gm.data.language, Language::EN);
  EXPECT_EQ(gm.data.volSFX, 5);
  EXPECT_EQ(gm.data.volMusic, 5);
  EXPECT_EQ(gm.data.volVoice, 5);
  EXPECT_EQ(gm.data.fontSize, 72);
  EXPECT_TRUE(Shown("FirstLaunchMessage"));
  EXPECT_FALSE(Shown("Logo"));
  // Step 0 gives -50 and step 10 gives 0, as the clamping test below shows, so step 5 is -50 +
  // 0.88 * 50 = -6.
  EXPECT_FLOAT_EQ(Volume("SFX"), -6.0f);  // the menu's curve: step 5 is 0.88 of the way up
  // A first launch leaves the disk alone; the defaults reach the file with the quit below.
  EXPECT_FALSE(std::filesystem::exists(dir / "savedata.poop"));

  world.Quit();
  const std::string bytes = ReadBytes(dir / "savedata.poop");
  // The file must not open with a UTF-8 byte order mark.
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // ordered_json keeps the keys as they stand in the file. The plain json type sorts them by name,
  // which would hide a change in the written order.
  const auto json = nlohmann::ordered_json::parse(SavedJson());
  std::vector<std::string> keys;
  for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> declared = {"language",    "volSFX",      "volMusic",
                                             "volVoice",    "firstTime",   "secondTime",
                                             "thirdTime",   "curTime",     "preToiletSummaryTime",
                                             "totalSkill",  "greatSkill",  "goodSkill",
                                             "firstGoals",  "secondGoals", "thirdGoals",
                                             "curGoals",    "firstKey",    "secondKey",
                                             "thirdKey",    "fontSize",    "birdAch",
                                             "skillAch",    "stepAch",     "firstScore",
                                             "secondScore", "thirdScore",  "curScore"};
  EXPECT_EQ(keys, declared);
  EXPECT_EQ(json["fontSize"], 72);
  EXPECT_EQ(json["curGoals"], nlohmann::json::array({false, false, false, false, false}));
}

// Volumes are held to 0 to 10, so 14 becomes 10 and -3 becomes 0, and the font size is raised from
// 30 to its lower bound of 50.
TEST_F(GameManagerTest, SavedValuesComeBackClampedAndUnknownKeysAreIgnored) {
  WriteSave(R"({"volSFX": 14, "volMusic": -3, "fontSize": 30, "language": 9,
               "thirdScore": 81234, "secondGoals": [true, false, true], "mystery": "x"})");
  GameManager& gm = Start();
  EXPECT_FALSE(gm.firstLaunch);
  EXPECT_TRUE(Shown("Logo"));
  EXPECT_FALSE(Shown("FirstLaunchMessage"));
  EXPECT_EQ(gm.data.volSFX, 10);
  EXPECT_EQ(gm.data.volMusic, 0);
  EXPECT_EQ(gm.data.volVoice, 5);  // missing: the default
  EXPECT_EQ(gm.data.fontSize, 50);
  // Languages are stored as numbers; 9 is a valid one and is taken as it is.
  EXPECT_EQ(gm.data.language, Language::JA);
  EXPECT_EQ(gm.data.thirdScore, 81234);
  // The file gives three flags; the last two places of the five stay false.
  EXPECT_EQ(gm.data.secondGoals, (GameManager::Data::Goals{true, false, true, false, false}));
  EXPECT_FLOAT_EQ(Volume("SFX"), 0.0f);
  EXPECT_FLOAT_EQ(Volume("Music"), -50.0f);
}

// A language outside the enum falls back to EN instead of being clamped to the last one, as a
// volume would be. Of seven goals the first five are kept, because the record has room for five.
TEST_F(GameManagerTest, ValuesThatWouldIndexOutOfRangeAreBroughtIntoRange) {
  WriteSave(R"({"language": 16, "curGoals": [true, true, true, true, true, true, true]})");
  GameManager& gm = Start();
  EXPECT_EQ(gm.data.language, Language::EN);
  EXPECT_EQ(gm.data.curGoals, (GameManager::Data::Goals{true, true, true, true, true}));
}

// The legacy file is plain JSON, written here without Scramble. With both files present its volSFX
// of 7 replaces the 1 in the newer save.
TEST_F(GameManagerTest, LegacyFileIsMigratedAndDeletedOnlyAfterTheNewFileExists) {
  WriteSave(R"({"volSFX": 1})");
  WriteBytes(dir / "Save.poop", R"({"volSFX": 7, "firstScore": 42})");
  GameManager& gm = Start();
  EXPECT_FALSE(std::filesystem::exists(dir / "Save.poop"));
  EXPECT_FALSE(gm.firstLaunch);
  EXPECT_TRUE(Shown("Logo"));
  EXPECT_EQ(gm.data.volSFX, 7);  // the legacy content wins
  // No quit has happened yet, so the migration itself must have written this file during the
  // start.
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["firstScore"], 42);
}

// Legacy text that does not parse is moved aside under a new name with its bytes intact, and
// loading goes on with the regular save, hence the 2.
TEST_F(GameManagerTest, AnUnreadableLegacyFileIsKeptAsideAndTheSaveFileStillLoads) {
  WriteSave(R"({"volSFX": 2})");
  WriteBytes(dir / "Save.poop", "{broken");
  GameManager& gm = Start();
  EXPECT_EQ(gm.data.volSFX, 2);
  EXPECT_EQ(ReadBytes(dir / "Save.poop.unreadable"), "{broken");
  EXPECT_FALSE(std::filesystem::exists(dir / "Save.poop"));
  EXPECT_TRUE(world.log().Contains("migration skipped"));
}

TEST_F(GameManagerTest, ADamagedSaveFileIsKeptAsideBeforeAnythingOverwritesIt) {
  // The byte 0xFF never occurs in valid UTF-8, so these bytes cannot even be converted for
  // unscrambling.
  const std::string damaged = "\x01\x02not a save\xff";
  WriteBytes(dir / "savedata.poop", damaged);
  // A marker value: had the load gone on to apply the default volume of 5, the mixer would read -6
  // instead of -7.
  world.Service<engine::Audio>().mixer().SetFloat("SFX", -7.0f);
  GameManager& gm = Start();
  // A damaged file still counts as an earlier launch. The load stops before it brings up either
  // the logo or the first-launch message.
  EXPECT_FALSE(gm.firstLaunch);
  EXPECT_FALSE(Shown("Logo"));
  EXPECT_FALSE(Shown("FirstLaunchMessage"));
  EXPECT_FLOAT_EQ(Volume("SFX"), -7.0f);  // the load ended before the volumes
  EXPECT_EQ(ReadBytes(dir / "savedata.poop.damaged"), damaged);
  EXPECT_TRUE(world.log().Contains("cannot be read"));

  // The quit puts a fresh default record in savedata.poop, while the copy set aside at the start
  // must keep the old bytes.
  world.Quit();
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["volSFX"], 5);
  EXPECT_EQ(ReadBytes(dir / "savedata.poop.damaged"), damaged);
}

// A save file far larger than any record is not read into memory: it is kept aside like a
// damaged one. Bar its size, each of these files is a good save (padded with spaces).
struct SaveSizeCase : testing_support::NamedCase {
  // Selects one more padding space than fits, which is the whole difference between the two cases.
  bool pastTheLimit;
};

class SaveSizeTest : public GameManagerTest, public ::testing::WithParamInterface<SaveSizeCase> {};

TEST_P(SaveSizeTest, OnlyASaveWithinTheLimitIsRead) {
  const std::uint16_t key = GameManager{}.secretKey;
  // Record and padding are scrambled apart and then joined. That gives a readable save because a
  // unit is scrambled the same way wherever it stands.
  const std::string record = Scramble(R"({"thirdScore": 81234})", key);
  const std::string space = Scramble(" ", key);
  // A scrambled space may take several bytes, so the division rounds down to the last count that
  // fits. With a limit of 100, a record of 30 and a space of 3, 23 spaces make 99 bytes and one
  // more makes 102.
  std::size_t spaces = (game::SaveFile::kMaxBytes - record.size()) / space.size();
  if (GetParam().pastTheLimit) ++spaces;
  std::string bytes = record;
  for (std::size_t i = 0; i < spaces; ++i) bytes += space;
  WriteBytes(dir / "savedata.poop", bytes);

  GameManager& gm = Start();
  // Past the limit the manager works with a fresh record, whose thirdScore is 0.
  EXPECT_EQ(gm.data.thirdScore, GetParam().pastTheLimit ? 0 : 81234);
  EXPECT_EQ(std::filesystem::exists(dir / "savedata.poop.damaged"), GetParam().pastTheLimit);
  if (!GetParam().pastTheLimit) return;
  EXPECT_TRUE(world.log().Contains(
      fmt::format("is larger than the {} bytes allowed", game::SaveFile::kMaxBytes)));
  // The file is kept whole, not cut at the limit.
  EXPECT_EQ(std::filesystem::file_size(dir / "savedata.poop.damaged"), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveSizeTest,
                         ::testing::Values(SaveSizeCase{"WithinTheLimit", false},
                                           SaveSizeCase{"PastTheLimit", true}),
                         testing_support::CaseName());

TEST_F(GameManagerTest, SavesWhenTheAppGoesToTheBackground) {
  GameManager& gm = Start();
  gm.data.firstScore = 1234;
  // Going to the background saves at once; the file is read back without any quit.
  world.NotifyBackground(true);
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["firstScore"], 1234);
}

TEST_F(GameManagerTest, NonFiniteFloatsAreSavedAsZero) {
  GameManager& gm = Start();
  // JSON has no infinity, and nlohmann::json would write it as null, so the manager has to replace
  // it before saving. The finite 12.5 must pass unchanged.
  gm.data.curTime = std::numeric_limits<float>::infinity();
  gm.data.firstTime = 12.5f;
  gm.SaveData();
  auto json = nlohmann::json::parse(SavedJson());
  EXPECT_EQ(json["curTime"], 0);
  EXPECT_EQ(json["firstTime"], 12.5);
}

// The level's current figures are cleared by the call itself, while the reload waits one second of
// game time. Best scores such as firstScore are kept through both.
TEST_F(GameManagerTest, LoadSceneLatencyClearsTheLevelFiguresAndReloadsAfterOneSecond) {
  GameManager& gm = Start();
  gm.data.curScore = 5;
  gm.data.curGoals[2] = true;
  gm.data.firstScore = 9;
  world.CreateObject("Marker");  // belongs to the scene, so a reload removes it
  world.clock().timeScale = 0;
  // The name "_current" stands for the active scene, so MainMenu is loaded again.
  gm.LoadSceneLatency("_current");
  EXPECT_EQ(gm.data.curScore, 0);
  EXPECT_FALSE(gm.data.curGoals[2]);
  EXPECT_EQ(gm.data.firstScore, 9);
  // 200 frames of 0.02 would be four seconds, but with a time scale of 0 no game time passes.
  Step(world, 200, 0.02f);
  EXPECT_NE(world.Find("Marker"), nullptr);  // the stopped clock loads nothing
  world.clock().timeScale = 1;
  // 49 frames make 0.98 seconds, just short of the delay. The two after them make 1.02, enough to
  // pass one second despite float rounding.
  Step(world, 49, 0.02f);
  EXPECT_NE(world.Find("Marker"), nullptr);
  Step(world, 2, 0.02f);
  EXPECT_EQ(world.Find("Marker"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
  EXPECT_NE(world.Find("GameManager"), nullptr);
  // The manager of the reloaded scene needs a frame to start before it becomes the instance.
  world.Frame(0.02f);
  // The reloaded menu brings a manager of its own; it takes over with the current record.
  ASSERT_NE(GameManager::instance(world).get(), &gm);
  EXPECT_EQ(GameManager::instance(world)->data.firstScore, 9);
  EXPECT_EQ(GameManager::instance(world)->data.curScore, 0);
}

TEST_F(GameManagerTest, LanguageCycling) {
  GameManager& gm = Start();
  struct Case {
    Language from;
    // A member pointer lets one table drive all three ways of changing the language.
    void (GameManager::*op)();
    Language to;
  };
  // NextLang and PrevLang wrap between CS and EN. ChangeLang follows a different cycle: it is back
  // at EN after JA and after RU.
  const Case cases[] = {
      {Language::CS, &GameManager::NextLang, Language::EN},
      {Language::EN, &GameManager::PrevLang, Language::CS},
      {Language::JA, &GameManager::ChangeLang, Language::EN},
      {Language::PT, &GameManager::ChangeLang, Language::RU},
      {Language::RU, &GameManager::ChangeLang, Language::EN},
      {Language::KO, &GameManager::NextLang, Language::PL},
  };
  for (const Case& c : cases) {
    gm.data.language = c.from;
    (gm.*c.op)();
    EXPECT_EQ(gm.data.language, c.to) << static_cast<int>(c.from);
  }
}

TEST(GameManagerStaticTest, LocaleCodes) {
  EXPECT_EQ(GameManager::GetLocale(Language::EN), "en");
  EXPECT_EQ(GameManager::GetLocale(Language::ZH_TW), "zh-TW");
  EXPECT_EQ(GameManager::GetLocale(Language::CS), "cs");
  // Values on either side of the enum give an empty code instead of reading outside the table.
  EXPECT_EQ(GameManager::GetLocale(static_cast<Language>(16)), "");
  EXPECT_EQ(GameManager::GetLocale(static_cast<Language>(-1)), "");
}

// A lone surrogate has no UTF-8 form, so a scrambled unit between 0xD800 and 0xDFFF could not be
// written to the file. The loop tries every ASCII character against the default key.
TEST(GameManagerStaticTest, ScramblingUndoesItselfAndNeverMakesSurrogates) {
  const std::uint16_t key = GameManager{}.secretKey;
  const std::u16string text = u"{\"volSFX\":5}";
  EXPECT_EQ(game::SaveFile::EncodeDecrypt(game::SaveFile::EncodeDecrypt(text, key), key), text);
  EXPECT_EQ(game::SaveFile::EncodeDecrypt(u"", key), u"");
  for (char16_t c = 0; c < 0x80; ++c) {
    const char16_t unit = game::SaveFile::EncodeDecrypt(std::u16string(1, c), key)[0];
    EXPECT_FALSE(unit >= 0xD800 && unit <= 0xDFFF) << static_cast<int>(c);
  }
}

// The caps are 1000 steps, 10 birds and 10 skills. Steps and birds start one below, so the first
// call reaches the cap and the second must change nothing; skills start at the cap. The calls are
// static and find the manager through the world.
TEST_F(GameManagerTest, AchievementCountersStopAtTheirCaps) {
  GameManager& gm = Start();
  gm.data.stepAch = 999;
  gm.data.birdAch = 9;
  gm.data.skillAch = 10;
  GameManager::AddStep(world);
  GameManager::AddStep(world);
  GameManager::AddBird(world);
  GameManager::AddBird(world);
  GameManager::AddSkill(world);
  EXPECT_EQ(gm.data.stepAch, 1000);
  EXPECT_EQ(gm.data.birdAch, 10);
  EXPECT_EQ(gm.data.skillAch, 10);
}

TEST_F(GameManagerTest, DelayedCallsAndDestructionWaitInGameTime) {
  GameManager& gm = Start();
  // Delayed calls carry a reference to a target component; this one serves both calls and is also
  // the object to be destroyed.
  auto* target = world.CreateObject("target")->AddComponent<testing_support::Recorder>();
  std::vector<float> floats;
  std::vector<bool> bools;
  gm.Invoke(GameManager::FloatFunc{target->ref(), [&](float v) { floats.push_back(v); }}, 2.5f,
            0.5f);
  gm.Invoke(GameManager::BoolFunc{target->ref(), [&](bool v) { bools.push_back(v); }}, true, 0.5f);
  gm.DestroyHelper(&target->gameObject(), 1.0f);
  // 24 frames are 0.48 seconds, before the calls are due at 0.5. Two more make 0.52 and both have
  // run once, and a further 26 make 1.04, past the destruction at 1.0.
  Step(world, 24, 0.02f);
  EXPECT_TRUE(floats.empty());
  Step(world, 2, 0.02f);
  EXPECT_EQ(floats, std::vector<float>{2.5f});
  EXPECT_EQ(bools, std::vector<bool>{true});
  EXPECT_NE(world.Find("target"), nullptr);
  Step(world, 26, 0.02f);
  EXPECT_EQ(world.Find("target"), nullptr);
  EXPECT_NE(world.Find("GameManager"), nullptr);  // the float call leaves the manager alone
}

TEST_F(GameManagerTest, MixerSnapshotsByName) {
  GameManager& gm = Start();
  gm.SetMixerSnapshot("Paused");
  EXPECT_EQ(world.Service<engine::Audio>().mixer().CurrentSnapshot(), "Paused");
  // An unknown name throws and leaves the snapshot set before in force.
  EXPECT_THROW(gm.SetMixerSnapshot("Nope"), std::runtime_error);
  EXPECT_EQ(world.Service<engine::Audio>().mixer().CurrentSnapshot(), "Paused");
}

TEST_F(GameManagerTest, TheLastManagerToStartIsTheInstanceAndBothSave) {
  GameManager& first = Start();
  auto* second = world.CreateObject("Second")->AddComponent<GameManager>();
  // A component added in code gets no fields from a scene, so it takes the first manager's mixer
  // before the frame that starts it.
  second->mixer = first.mixer;
  world.Frame(0.02f);
  EXPECT_EQ(GameManager::instance(world).get(), second);
  first.data.firstScore = 1;
  second->data.firstScore = 2;
  world.Quit();
  // Both write the same file; the one that quits last wins.
  EXPECT_TRUE(std::filesystem::exists(dir / "savedata.poop"));
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["firstScore"], 2);
}

// The legacy file may go only once its content is safely in the new save. The first run cannot
// write, so both old files must survive; the second run, without the limit, finishes the
// migration.
TEST_F(GameManagerTest, ALegacyFileIsKeptWhenItsSaveCannotBeWrittenAndMigratedNextTime) {
  WriteSave(R"({"volSFX": 1})");
  const std::string legacy = R"({"volSFX": 7, "firstScore": 42})";
  WriteBytes(dir / "Save.poop", legacy);
  {
    // Too small for the record: every save fails.
    testing_support::FileSizeLimit limit(64);
    Start();
    world.Quit();
  }
  EXPECT_EQ(ReadBytes(dir / "Save.poop"), legacy);
  // The failed writes must also leave the earlier save readable, still with its own value of 1.
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["volSFX"], 1);

  // A second world on the same folders plays the part of the next launch.
  engine::World next;
  testing_support::UseContent(next);
  next.folders() = engine::DataFolders(dir.path(), dir / "app");
  ASSERT_EQ(next.LoadSceneNow("MainMenu"), std::nullopt);
  next.Frame(0.02f);
  EXPECT_FALSE(std::filesystem::exists(dir / "Save.poop"));
  EXPECT_EQ(nlohmann::json::parse(SavedJson())["firstScore"], 42);
}

TEST_F(GameManagerTest, AMigratedRecordThatCouldNotBeWrittenAtStartIsWrittenAtQuit) {
  WriteBytes(dir / "Save.poop", R"({"firstScore": 42})");
  // Held in an optional so that the limit can be lifted in the middle of the test, between the
  // start and the quit.
  std::optional<testing_support::FileSizeLimit> limit(std::in_place, 64);
  GameManager& gm = Start();
  // The migrated values are already in use although they could not be written, so the legacy file
  // is still their only copy on disk.
  EXPECT_EQ(gm.data.firstScore, 42);
  EXPECT_TRUE(std::filesystem::exists(dir / "Save.poop"));
  limit.reset();
  // Changed after the migration, to show that the quit writes the current record and not just the
  // legacy content.
  gm.data.secondScore = 7;
  world.Quit();
  EXPECT_FALSE(std::filesystem::exists(dir / "Save.poop"));
  const auto saved = nlohmann::json::parse(SavedJson());
  EXPECT_EQ(saved["firstScore"], 42);
  EXPECT_EQ(saved["secondScore"], 7);
}

// A plain file where one of the two folders should be: the other folder's file is still saved.
struct BlockedFolder : testing_support::NamedCase {
  const char* blocked;  // the folder that cannot be made
  const char* written;  // the file that must still be there after the quit
};

class BlockedFolderTest : public GameManagerTest,
                          public ::testing::WithParamInterface<BlockedFolder> {};

TEST_P(BlockedFolderTest, TheOtherFolderStillGetsItsFile) {
  // Both folders are now subfolders that do not exist yet, so a plain file can take the place of
  // either.
  world.folders() = engine::DataFolders(dir / "data", dir / "app");
  WriteBytes(dir / GetParam().blocked, "not a folder");
  Start();  // the menu brings the translator too
  world.Quit();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / GetParam().written));
  EXPECT_EQ(ReadBytes(dir / GetParam().blocked), "not a folder");
}

// With app blocked, the manager's save must still appear under data; with data blocked, the
// translator's Locale.poop must still appear under app.
INSTANTIATE_TEST_SUITE_P(
    Folders, BlockedFolderTest,
    ::testing::Values(BlockedFolder{"AppDataFolder", "app", "data/savedata.poop"},
                      BlockedFolder{"PersistentFolder", "data", "app/Locale.poop"}),
    testing_support::CaseName());

TEST_F(GameManagerTest, SavingBeforeTheDataFolderIsKnownWritesNothing) {
  world.folders() = engine::DataFolders(dir / "data", dir / "app");
  // Lists the working directory, where a bare file name would end up if the manager saved without
  // knowing its folder.
  const auto here = [] {
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path());
    return names;
  };
  const std::set<std::filesystem::path> before = here();
  // No frame follows, so this manager never starts and has not learned the data folder. SaveData
  // must refuse and return false.
  GameManager* early = world.CreateObject("Early")->AddComponent<GameManager>();
  EXPECT_FALSE(early->SaveData());
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
  EXPECT_EQ(here(), before);
}

// Faults that stop the bytes of a save file from being kept aside; each also works for root.
struct UnkeptSave : testing_support::NamedCase {
  // Puts the fault at the save path before the world starts.
  std::function<void(const std::filesystem::path& save)> make;
};

// What is at the path: a link's target, or a file's bytes.
std::string Content(const std::filesystem::path& file) {
  // A link is compared by its target, because the file behind it may be unreadable.
  return std::filesystem::is_symlink(file)
             ? "link to " + std::filesystem::read_symlink(file).string()
             : ReadBytes(file);
}

class UnkeptSaveTest : public GameManagerTest, public ::testing::WithParamInterface<UnkeptSave> {};

TEST_P(UnkeptSaveTest, IsNeverOverwrittenAndTheRunSaysSoOnce) {
  GetParam().make(dir / "savedata.poop");
  const std::string before = Content(dir / "savedata.poop");
  {
    // The copy of the big damaged save fails, while the small record itself would still fit.
    testing_support::FileSizeLimit limit(4096);
    GameManager& gm = Start();
    EXPECT_EQ(gm.data.firstScore, 0);  // a fresh record in memory
    gm.data.firstScore = 5;
    // This attempt and the one at quit are both refused, since the old bytes exist nowhere else.
    EXPECT_FALSE(gm.SaveData());
    world.Quit();
  }
  // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the failure message.
  EXPECT_TRUE(Content(dir / "savedata.poop") == before) << "the save file was written over";
  const auto& lines = world.log().recent();
  // Start, SaveData and quit all meet the same fault, yet the log may hold the warning just once.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("will not be saved over") != std::string::npos;
                          }),
            1);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnkeptSaveTest,
                         ::testing::Values(
                             // Reading /proc/self/mem from its start fails with an I/O error.
                             UnkeptSave{"UnreadableFile",
                                        [](const std::filesystem::path& save) {
                                          std::filesystem::create_symlink("/proc/self/mem", save);
                                        }},
                             UnkeptSave{"CopyCannotBeWritten",
                                        [](const std::filesystem::path& save) {
                                          // 8192 bytes are twice the 4096 allowed while the test
                                          // runs, so setting a copy aside fails.
                                          WriteBytes(save, std::string(8192, '\x7f'));
                                        }}),
                         [](const ::testing::TestParamInfo<UnkeptSave>& info) {
                           return std::string(info.param.name);
                         });

// Only a manager that has read the save at its start writes it back: a scene cannot aim the
// write of one that never started at another file, nor overwrite the record with defaults.
TEST_F(GameManagerTest, AManagerThatNeverStartedWritesNothingAtQuit) {
  WriteBytes(dir / "elsewhere.txt", "keep");
  // The disabled component gets through the frame without starting, and its path field names
  // another file. The quit must touch neither that file nor savedata.poop.
  const std::string scene = R"({"objects": [{"name": "GameManager", "components": [
    {"type": "GameManager", "enabled": false, "fields": {"mixer": "GameMixer", "path": ")" +
                            (dir / "elsewhere.txt").string() + R"("}}]}]})";
  ASSERT_EQ(world.LoadSceneText("Menu", scene, "Menu.json"), std::nullopt);
  world.Frame(0.02f);
  world.Quit();
  EXPECT_EQ(ReadBytes(dir / "elsewhere.txt"), "keep");
  EXPECT_FALSE(std::filesystem::exists(dir / "savedata.poop"));
}

TEST(ReflectableClassTest, ReadsAndWritesFieldsByNameWithTheirTypes) {
  GameManager::Data data;
  data.curScore = 39375;
  auto read = data.Read("curScore");
  ASSERT_TRUE(read.value.has_value());
  EXPECT_EQ(std::get<std::int32_t>(*read.value), 39375);
  EXPECT_EQ(std::get<Language>(*data.Read("language").value), Language::EN);

  // Write returns an empty string on success and a message otherwise.
  EXPECT_EQ(data.Write("firstTime", 12.5f), "");
  EXPECT_FLOAT_EQ(data.firstTime, 12.5f);
  // Types must match exactly: an integer is refused for a float field, not converted, and the old
  // 12.5 stays.
  EXPECT_NE(data.Write("firstTime", std::int32_t{3}).find("holds a float"), std::string::npos);
  EXPECT_FLOAT_EQ(data.firstTime, 12.5f);
  // Field names are case-sensitive, so curscore does not reach curScore.
  EXPECT_NE(data.Write("curscore", std::int32_t{1}).find("no field 'curscore'"), std::string::npos);
  EXPECT_FALSE(data.Read("nothing").value.has_value());
}

TEST(ReflectableClassTest, ReadsAFieldAsOneTypeOrSaysWhatWasWrong) {
  GameManager::Data data;
  data.curGoals[2] = true;
  std::string error;
  EXPECT_EQ(data.ReadAs<GameManager::Data::Goals>("curGoals", error),
            (GameManager::Data::Goals{false, false, true, false, false}));
  EXPECT_EQ(data.ReadAs<std::int32_t>("fontSize", error), 72);
  // Successful reads leave the error text empty. The failing ones below return no value and
  // replace the text with their own reason.
  EXPECT_EQ(error, "");
  EXPECT_EQ(data.ReadAs<std::int32_t>("curTime", error), std::nullopt);
  EXPECT_EQ(error, "field 'curTime' holds a float, not a 32-bit integer");
  EXPECT_EQ(data.ReadAs<bool>("Key", error), std::nullopt);
  EXPECT_EQ(error, "the record has no field 'Key'");
}

}  // namespace
