/*
 * Runs the gutrun binary as a separate process through the shell and judges it from outside, by
 * its exit code, its two output streams and the files it leaves behind. The base fixture owns the
 * temporary folders, builds the command line and decodes the save, so a test usually plants files,
 * starts a run on those folders and reads the record back. Runs within one test share the folders,
 * so a later run starts from the earlier one's save unless the test removes it. The probe and demo
 * fixtures extend the base with parameters: one feeds in scenes that must be refused, the other
 * plays input scripts for the levels.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <utf8/cpp17.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Utf16.h"
#include "game/core/GameManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/Picture.h"
#include "tests/support/TempDir.h"

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

// The streams are kept as raw bytes, which lets tests look for stray control characters and
// ill-formed UTF-8.
struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// GoogleTest builds a new fixture object for each test, so the folders below are not shared
// between tests.
class GutrunCommandTest : public ::testing::Test {
 protected:
  // `env` is variable assignments put before the command.
  RunResult Gutrun(const std::string& args, const std::string& env = "") {
    // The output goes to `dir`, apart from the data folders, so it never mixes with the files a
    // run saves. The next run in the same test overwrites it.
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    // Never a window here, whatever display the tests run on.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + env + " '" + GUTRUN_BINARY +
                                "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    // std::system waits for the command to end, so both files are complete when they are read.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
  }
  // Keeps the run's files in the test's own folders: savedata.poop goes to `data` and Locale.poop
  // to `app`.
  std::string Folders() const {
    return "--data-dir '" + data.path().string() + "' --app-data-dir '" + app.path().string() + "'";
  }
  // Converts to UTF-16, applies EncodeDecrypt and converts back. The same call serves both
  // directions: tests write a scrambled save with it and Saved() reads one with it. The text must
  // be convertible, since both results are dereferenced at once.
  static std::string Scramble(const std::string& text) {
    // Taken from a default GameManager, so the tests follow the game's key without a second copy
    // of it.
    const std::uint16_t key = game::GameManager{}.secretKey;
    return *engine::ToUtf8(game::SaveFile::EncodeDecrypt(*engine::ToUtf16(text, nullptr), key),
                           nullptr);
  }
  // ordered_json keeps the keys in file order, which the check of the first and last key relies
  // on. A record that does not parse throws and so fails the test.
  nlohmann::ordered_json Saved() const {
    return nlohmann::ordered_json::parse(Scramble(ReadBytes(data / "savedata.poop")));
  }

  testing_support::TempDir dir, data, app;
};

// Five frames with no save in the folder are enough: the record is written at quit and filled with
// defaults.
TEST_F(GutrunCommandTest, AFirstRunWritesTheDefaultRecordAtQuit) {
  RunResult run = Gutrun("--headless --frames 5 " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string bytes = ReadBytes(data / "savedata.poop");
  ASSERT_FALSE(bytes.empty());
  // These three bytes are the UTF-8 byte order mark, which the file must not start with.
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.find("volSFX"), std::string::npos);  // scrambled
  auto json = Saved();
  // The first and last key pin down the order in which the record is written.
  EXPECT_EQ(json.begin().key(), "language");
  EXPECT_EQ((--json.end()).key(), "curScore");
  EXPECT_EQ(json["volSFX"], 5);
  EXPECT_EQ(json["fontSize"], 72);
}

TEST_F(GutrunCommandTest, ALegacySaveIsMigrated) {
  // The old file is plain JSON, not scrambled, and holds just a few of the fields.
  WriteBytes(data / "Save.poop", R"({"volSFX": 3, "secondScore": 50000, "thirdKey": true})");
  RunResult run = Gutrun("--headless --frames 5 " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The old file has to go once its values are in savedata.poop, or a later run would find it
  // again.
  EXPECT_FALSE(std::filesystem::exists(data / "Save.poop"));
  auto json = Saved();
  EXPECT_EQ(json["volSFX"], 3);
  EXPECT_EQ(json["secondScore"], 50000);
  EXPECT_EQ(json["thirdKey"], true);
}

TEST_F(GutrunCommandTest, SettingsAreBroughtIntoRange) {
  // Each entry tests one rule: 14 comes down to 10, -3 goes up to 0, font size 30 goes up to 50,
  // the absent volVoice becomes 5, and the unknown key is not written back.
  WriteBytes(data / "savedata.poop",
             Scramble(R"({"volSFX": 14, "volMusic": -3, "fontSize": 30, "other": 1})"));
  RunResult run = Gutrun("--headless --frames 5 " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto json = Saved();
  EXPECT_EQ(json["volSFX"], 10);
  EXPECT_EQ(json["volMusic"], 0);
  EXPECT_EQ(json["volVoice"], 5);
  EXPECT_EQ(json["fontSize"], 50);
  EXPECT_FALSE(json.contains("other"));
}

TEST_F(GutrunCommandTest, ADamagedSaveKeepsItsBytes) {
  // The bytes 0x80 and 0x81 cannot stand here in valid UTF-8, so the file is unreadable as text
  // before any JSON is parsed.
  const std::string damaged = "garbage \x80\x81 that is no save";
  WriteBytes(data / "savedata.poop", damaged);
  RunResult run =
      Gutrun("--headless --frames 5 --log '" + (dir / "log.txt").string() + "' " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  bool kept = false;
  // Compares contents, not names, so the test does not depend on what the run calls the file that
  // keeps the damaged bytes.
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
    kept = kept || ReadBytes(entry.path()) == damaged;
  }
  EXPECT_TRUE(kept);
  EXPECT_NE(ReadBytes(dir / "log.txt").find("cannot be read"), std::string::npos);
}

// A plain file given as one data folder: the run still ends well and the other folder's file
// is written.
TEST_F(GutrunCommandTest, AFileInPlaceOfOneFolderLosesOnlyThatFolder) {
  // The space in the name also shows that the paths reach the binary in one piece.
  const std::string file = (dir / "a file").string();
  WriteBytes(file, "x");
  const std::string log = " --log '" + (dir / "log.txt").string() + "'";
  // First the app data folder is the plain file: the save must still be written, and the lost
  // locale cache shows up in the log without changing the exit code.
  RunResult run = Gutrun("--headless --frames 120 --data-dir '" + data.path().string() +
                         "' --app-data-dir '" + file + "'" + log);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "savedata.poop"));
  EXPECT_NE(ReadBytes(dir / "log.txt").find("could not save the locale cache"), std::string::npos);

  // Now the roles are swapped: the locale cache must be written, and the file standing in for the
  // data folder must keep its one byte.
  run = Gutrun("--headless --frames 120 --data-dir '" + file + "' --app-data-dir '" +
               app.path().string() + "'" + log);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(app / "Locale.poop"));
  EXPECT_EQ(ReadBytes(file), "x");
}

TEST_F(GutrunCommandTest, ListsOperationsByName) {
  RunResult run = Gutrun("--list-operations");
  ASSERT_EQ(run.exitCode, 0);
  // The newline ends the name in the search. Without it 'Follow.Distortion' would be found inside
  // 'Follow.DistortionByTime' even if it were not listed itself.
  for (const char* op : {"GameObject.SetActive\n",
                         "Behaviour.enabled\n",
                         "GameManager.LoadSceneLatency\n",
                         "GameManager.SaveData\n",
                         "GameManager.NextLang\n",
                         "GameManager.AddStep\n",
                         "dialog.ResetDialog\n",
                         "dialog.StopPhrase\n",
                         "dialog.DestroyObject\n",
                         "dialog.DestroyComponent\n",
                         "Follow.SetTarget\n",
                         "Follow.SetInertion\n",
                         "Follow.TopBorder\n",
                         "Follow.Distortion\n",
                         "Follow.DistortionByTime\n",
                         "Follow.StopDistortion\n",
                         "Background.SetDistant\n",
                         "Soup.Check\n",
                         "Key.CheckKeys\n",
                         "Key.AddKey\n",
                         "Translator.SaveData\n",
                         "Translator.TranslateLevel\n",
                         "AudioSystem.TranslateLevel\n",
                         "Pooling.PoolTime\n",
                         "Pooling.PoolGoals\n",
                         "Pooling.PoolKey\n",
                         "Pooling.PoolBool\n",
                         "Pooling.PoolCoefficient\n",
                         "Pooling.PoolScore\n",
                         "Pooling.PoolMedal\n"}) {
    EXPECT_NE(run.out.find(op), std::string::npos) << op;
  }
}

TEST_F(GutrunCommandTest, ListsTheLeaderboardsAndTheAnchorsOperations) {
  RunResult run = Gutrun("--list-operations");
  ASSERT_EQ(run.exitCode, 0);
  // The newline matters here too, because ShowStart is the beginning of ShowStartGame.
  for (const char* op :
       {"LeaderboardUI.Refresh\n", "FakeAnchor.ShowStart\n", "FakeAnchor.ShowStartGame\n"}) {
    EXPECT_NE(run.out.find(op), std::string::npos) << op;
  }
}

// What a component keeps to itself is out of an event list's reach, so it is not listed.
TEST_F(GutrunCommandTest, LeavesOutThePrivateOperations) {
  RunResult run = Gutrun("--list-operations");
  ASSERT_EQ(run.exitCode, 0);
  // A public operation of Soup is looked for first. An empty list would lack the private names as
  // well, and the loop below would pass for the wrong reason.
  ASSERT_NE(run.out.find("Soup.Check\n"), std::string::npos) << run.out;
  for (const char* op :
       {"Safe.Check\n", "Safe.Reset\n", "Soup.RandomOnFail\n", "LeaderboardUI.RefreshLikeGlobal\n",
        "LeaderboardUI.RefreshLikeAround\n", "LeaderboardUI.ClearRaws\n"}) {
    EXPECT_EQ(run.out.find(op), std::string::npos) << op;
  }
}

// Exit code 2 means that the command line was not understood; 1 means that it was, but the run
// could not be done, as with a scene that does not exist.
TEST_F(GutrunCommandTest, BadCommandLinesAndScenesFailClearly) {
  RunResult bad = Gutrun("--frames lots");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("bad value for --frames"), std::string::npos);
  RunResult unknown = Gutrun("--fly");
  EXPECT_EQ(unknown.exitCode, 2);
  RunResult scene = Gutrun("--headless --frames 3 --scene NoSuchLevel " + Folders());
  EXPECT_EQ(scene.exitCode, 1);
  EXPECT_NE(scene.err.find("NoSuchLevel"), std::string::npos);
}

// Probe scenes that a level designer or an attacker might write, played as a level is asked
// for: each is refused when it loads with a message on standard error that names what was wrong,
// in valid UTF-8 and on one line, and the run ends.
struct ProbeCase : testing_support::NamedCase {
  // Written to Probe.json byte for byte, so it may hold bytes that are not valid UTF-8.
  std::string scene;
  std::string error;  // a part of the message
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from GutrunCommandTest.
class GutrunProbeTest : public GutrunCommandTest,
                        public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(GutrunProbeTest, IsRefusedAtLoadWithOneReadableLine) {
  // The probe joins a full copy of the content, so it is found by name like any other scene and
  // its sprites and component types are looked up as usual.
  const auto content = dir / "content";
  std::filesystem::copy(GUTRUN_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  WriteBytes(content / "scenes" / "Probe.json", GetParam().scene);
  RunResult run = Gutrun("--headless --scene Probe --frames 60 " + Folders(),
                         "GUTRUN_CONTENT_DIR='" + content.string() + "'");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
  EXPECT_TRUE(utf8::is_valid(run.err.begin(), run.err.end())) << run.err;
  // Counts the control bytes and the newlines and wants the same number, so a tab, carriage return
  // or escape byte in the message fails the test. The parameter is unsigned char because, where
  // char is signed, the bytes of a multi-byte character would be negative and count as below 0x20.
  EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                          [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
            std::count(run.err.begin(), run.err.end(), '\n'))
      << run.err;
}

// The first probe is an ordinary literal, since it needs a real 0xff and a real escape byte in the
// scene. Its expected text has a doubled backslash: the message must show the four characters
// \xff, not the byte.
INSTANTIATE_TEST_SUITE_P(
    Probes, GutrunProbeTest,
    ::testing::Values(ProbeCase{"StrayBytesInAName",
                                "{\"objects\": [{\"name\": \"A\xff\x1b[2J\"}]}",
                                "ill-formed UTF-8 byte; last read: '\"A\\xff'"},
                      ProbeCase{"PresetRightSequence", R"({"objects": [
                          {"name": "Bowls", "components": [{"type": "Soup", "fields": {
                             "sprites": ["door", "door"], "rightSequence": [0, 1]}}]}]})",
                                "Probe.json: object 'Bowls': component 'Soup': \"rightSequence\" "
                                "is drawn when the puzzle starts"},
                      ProbeCase{"SelfCopyingTemplate", R"({"objects": [
                          {"name": "Player", "components": [{"type": "PlayerController",
                             "fields": {"skillcheck": {"object": "Player"}}}]}]})",
                                "Probe.json: object 'Player': component 'PlayerController', "
                                "field 'skillcheck': the template 'Player' is the object that "
                                "holds the component"},
                      ProbeCase{"SafeOpenedFromAnEventList", R"({"objects": [
                          {"name": "Vault", "components": [{"type": "Safe"}]},
                          {"name": "Zone", "components": [{"type": "SimpleTrigger", "fields": {
                             "OnEnter": [{"target": "Vault", "component": "Safe", "op": "Check",
                                          "arg": "405"}]}}]}]})",
                                "Probe.json: object 'Zone': component 'SimpleTrigger', field "
                                "'OnEnter': entry 0: operation 'Check' of Safe is private"}),
    testing_support::CaseName{});

// A file name is bytes from outside too.
TEST_F(GutrunCommandTest, AFileNameInAnErrorIsEscaped) {
  // The log's folder does not exist, so opening the file fails and the error has to print the odd
  // bytes of the path.
  RunResult run = Gutrun("--headless --frames 3 --log '" +
                         (dir / "no-such\xff\x1b[2J/log").string() + "' " + Folders());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write the log file "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no-such\\xff\\x1b[2J/log"), std::string::npos) << run.err;
}

// Neither --headless nor --windowed is given. With the display variables removed, the program
// falls back to the demo and still exits with 0.
TEST_F(GutrunCommandTest, WithoutAWindowTheDemoLevelIsPlayedAndReported) {
  RunResult run = Gutrun(Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("no display to open a window on; playing the headless demo instead"),
            std::string::npos)
      << run.err;
  // Level 1 is won with three toilets, and the time, score and medal are printed.
  EXPECT_NE(run.out.find("demo: won, level played in"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3/5 toilets, score "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(", medal "), std::string::npos) << run.out;
  EXPECT_GT(Saved()["curScore"], 0);
}

TEST_F(GutrunCommandTest, PlaysAnInputScriptAndRefusesAMalformedOne) {
  // The script ends at 0.5 s, about 30 frames at 60 a second, far below the limit of 100000, so it
  // is the quit line that ends the run.
  WriteBytes(dir / "good.input",
             "# walk a little, then quit\n0.10 hold right\n0.30 release right\n0.50 quit\n");
  RunResult good = Gutrun("--headless --frames 100000 --input '" + (dir / "good.input").string() +
                          "' " + Folders());
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_TRUE(std::filesystem::exists(data / "savedata.poop"));  // quit went through the quit step

  // The save of the good run has to go first, or the last check would find it and blame the bad
  // run.
  std::filesystem::remove(data / "savedata.poop");
  WriteBytes(dir / "bad.input", "0.10 hold right\n0.20 jump\n");
  RunResult bad = Gutrun("--headless --input '" + (dir / "bad.input").string() + "' " + Folders());
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
  EXPECT_FALSE(std::filesystem::exists(data / "savedata.poop"));  // the run did not start
}

// At 60 frames a second the clicks come after more than an hour of frames: a key takes the
// menu's first-launch card away, then Settings and the music's minus lower the saved volume.
TEST_F(GutrunCommandTest, AScriptWithoutFramesPlaysToItsEndHoweverLongItIs) {
  const auto script = dir / "late.input";
  // With no --frames, the quit line is what ends the run: 3705 s at 60 frames a second is 222300
  // frames.
  WriteBytes(script, "3700 press space\n3703 click 480 220\n3704 click 482 287\n3705 quit\n");
  RunResult run = Gutrun("--headless --input '" + script.string() + "' " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(std::filesystem::exists(data / "savedata.poop"));  // ended through the quit step
  EXPECT_EQ(Saved()["volMusic"], 4);
}

// The sandbox's offer of more time comes up at about 11 s, with "yes" at 400 230 and "no" at
// 600 230 on the reference screen. Without a publisher the rewarded video pays after 2 s.
TEST_F(GutrunCommandTest, YesOnTheTimeOfferBuysMoreTimeInAHeadlessRun) {
  // Plays the sandbox with one click on the offer at 15 s, at the x given as `button`, and returns
  // the log. The button and the quit time are part of the file names, so the three runs keep
  // separate scripts and logs.
  auto play = [&](const std::string& button, const std::string& quitAt) {
    const auto script = dir / (button + "-" + quitAt + ".input");
    const auto log = dir / (button + "-" + quitAt + ".log");
    WriteBytes(script, "15.00 click " + button + " 230\n" + quitAt + " quit\n");
    RunResult run = Gutrun("--headless --scene Sandbox --input '" + script.string() + "' --log '" +
                           log.string() + "' " + Folders());
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a lambda that returns a
    // value.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadBytes(log);
  };
  const std::string granted = "ad: reward 'Remake' granted to Timer.AddTime on 'Player'";
  const std::string lost = "ad: death ad requested";
  constexpr auto npos = std::string::npos;

  // Refusing the offer must lead to the loss before the run quits at 26 s.
  const std::string no = play("600", "26.0");
  EXPECT_NE(no.find(lost), npos) << no;

  // With the same quit time as the refusal, the reward must be there and the loss must not.
  const std::string yes = play("400", "26.0");
  EXPECT_NE(yes.find(granted), npos) << yes;
  EXPECT_EQ(yes.find(lost), npos) << yes;

  // The clock runs again after the reward, and the level ends on time later on.
  const std::string later = play("400", "45.0");
  // Fatal, because the position found here is where the next search starts.
  ASSERT_NE(later.find(granted), npos) << later;
  // Searching from the grant onwards proves the order: the loss comes after the reward, not before
  // it.
  EXPECT_NE(later.find(lost, later.find(granted)), npos) << later;
}

// The score line of the demo's report.
std::string ScoreOf(const std::string& out) {
  // Takes everything from 'score ' to the end of the line, so what follows the number is compared
  // as well. Without a newline it takes the rest of the text, and without a score it gives an
  // empty string.
  const std::size_t at = out.find("score ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST_F(GutrunCommandTest, TheDemoScoresTheSameEveryRunInOneDataFolder) {
  RunResult first = Gutrun(Folders());
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The second run starts from the save the first one wrote, so a stored result must not change
  // the score.
  RunResult second = Gutrun(Folders());
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Two empty strings would compare equal, so the score line must be shown to exist first.
  EXPECT_NE(ScoreOf(first.out), "");
  EXPECT_EQ(ScoreOf(second.out), ScoreOf(first.out));
}

// In the sanitizer build this shows that no counting on from the limit overflows.
TEST_F(GutrunCommandTest, TheSandboxDemoPlaysFromASaveWithCountersAtTheLimit) {
  // The record holds just the counters and one time; a save may leave fields out, as the settings
  // test shows.
  nlohmann::ordered_json save;
  for (const char* counter : {"totalSkill", "greatSkill", "goodSkill", "birdAch", "skillAch",
                              "stepAch", "firstScore", "secondScore", "thirdScore", "curScore"}) {
    save[counter] = std::numeric_limits<std::int32_t>::max();
  }
  save["preToiletSummaryTime"] = std::numeric_limits<float>::max();
  WriteBytes(data / "savedata.poop", Scramble(save.dump()));
  RunResult run =
      Gutrun("--headless --scene Sandbox --input '" GUTRUN_CONTENT_DIR "/demos/Sandbox.input' " +
             Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 'runtime error' is the wording of the undefined behaviour sanitizer. In a build without it,
  // the values checked below carry the test.
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  const auto saved = Saved();
  // The counter stays at the limit; a wrap would have made it negative.
  EXPECT_EQ(saved["stepAch"], std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saved["firstScore"], std::numeric_limits<std::int32_t>::max());
  EXPECT_GT(saved["totalSkill"], 0);  // counted afresh from the start of the level
  EXPECT_LT(saved["totalSkill"], 100);
  EXPECT_GT(saved["curScore"], 0);
}

// Asking for a window outright rules out the fallback to the demo that a run without options
// takes.
TEST_F(GutrunCommandTest, AWindowAskedForWithoutADisplayFailsClearly) {
  // SDL falls back on drawing off screen without a display; a driver that does not exist fails.
  RunResult run = Gutrun("--windowed --frames 3 " + Folders(), "SDL_VIDEODRIVER=no-such-driver");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot open a window"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(data / "savedata.poop"));  // the run did not start
}

TEST_F(GutrunCommandTest, AHeadlessScreenshotIsAPngOfTheLevel) {
  const auto shot = dir / "shot.png";
  RunResult run = Gutrun("--headless --scene Sandbox --frames 60 --screenshot '" + shot.string() +
                         "' " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const testing_support::Picture picture = testing_support::Picture::Load(shot);
  ASSERT_TRUE(picture.loaded()) << shot;
  // This is the size a headless run draws at when no --window-size is given.
  EXPECT_EQ(picture.size(), glm::ivec2(1280, 720));
  // A blank or single-coloured picture would have the right size too, so the number of colours
  // shows that something was drawn.
  EXPECT_GT(picture.DistinctColours(), 50u);
}

TEST_F(GutrunCommandTest, AHeadlessScreenshotTakesTheWindowSizeAskedFor) {
  const auto shot = dir / "phone.png";
  RunResult run = Gutrun(
      "--headless --window-size 540x1170 --scene Sandbox --frames 30 "
      "--screenshot '" +
      shot.string() + "' " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const testing_support::Picture picture = testing_support::Picture::Load(shot);
  ASSERT_TRUE(picture.loaded()) << shot;
  // The tall size must arrive unchanged, with width and height not swapped.
  EXPECT_EQ(picture.size(), glm::ivec2(540, 1170));
}

TEST_F(GutrunCommandTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  // The folders in this path do not exist, and the run is not expected to create them.
  RunResult run = Gutrun("--headless --frames 3 --screenshot '" +
                         (dir / "no/such/dir/x.png").string() + "' " + Folders());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write the screenshot"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists(data / "savedata.poop"));  // the quit step still ran
}

TEST_F(GutrunCommandTest, StatsPrintTheSimulationAndTheDrawingOnALineEach) {
  RunResult run = Gutrun("--headless --frames 30 --stats " + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // regex_match has to cover the whole line, so any other text on standard output fails the test.
  // The 30 repeats the value given to --frames.
  const std::regex line(
      R"((simulation|drawing): median \d+\.\d{3} ms, 95th percentile \d+\.\d{3} ms \(30 frames\))");
  std::istringstream lines(run.out);
  std::vector<std::string> seen;
  for (std::string text; std::getline(lines, text);) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    seen.push_back(text.substr(0, text.find(':')));
  }
  // Exactly two lines are wanted, with the simulation before the drawing.
  EXPECT_EQ(seen, (std::vector<std::string>{"simulation", "drawing"}));
}

// Each level's demos, played as the README's command plays them. The win uses at least three
// toilets and is recorded as the level's best, in a run of 40 to 150 s of game time, at 60 and at
// 30 frames a second (Level 1's on a wide and a square screen too); the loss leaves no result.
struct LevelDemo : testing_support::NamedCase {
  std::string record;  // what the level's fields in the record start with
  // Window sizes for the runs at 60 frames a second; the run at 30 uses 1280x720 for every level.
  std::vector<std::string> sizes;
  bool key;  // the win takes the level's key
};

class LevelDemoTest : public GutrunCommandTest, public ::testing::WithParamInterface<LevelDemo> {
 protected:
  // For Level1 the suffix '' gives demos/Level1.input and '-lose' gives demos/Level1-lose.input.
  // The spaces at both ends let the result stand between other arguments.
  std::string Demo(const char* suffix) const {
    return std::string(" --input '" GUTRUN_CONTENT_DIR "/demos/") + GetParam().name + suffix +
           ".input' ";
  }
  // Joins the level's prefix and a field, so 'first' and 'Score' give 'firstScore'.
  std::string Field(const char* what) const { return GetParam().record + what; }
};

TEST_P(LevelDemoTest, TheWinDemoWinsWithThreeToilets) {
  // The steps are 1/30 s and 1/60 s. Level1 has three sizes and so plays four times; the other
  // levels play twice.
  std::vector<std::pair<std::string, std::string>> runs = {{"0.0333333", "1280x720"}};
  for (const std::string& size : GetParam().sizes) runs.emplace_back("0.0166667", size);
  for (const auto& [dt, size] : runs) {
    SCOPED_TRACE("--dt " + dt + " --window-size " + size);
    // Without this, a result left by the previous round could satisfy the checks on the record.
    std::filesystem::remove(data / "savedata.poop");
    const RunResult run = Gutrun("--headless --scene " + GetParam().name + " --dt " + dt +
                                 " --window-size " + size + Demo("") + Folders());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("demo: won,"), std::string::npos) << run.out;
    const auto saved = Saved();
    EXPECT_GT(saved[Field("Time")].get<float>(), 0.0f);
    EXPECT_GT(saved[Field("Score")].get<int>(), 0);
    // A level without the flag is not checked for its key at all, so a key found there would not
    // fail the test.
    if (GetParam().key) {
      EXPECT_TRUE(saved[Field("Key")].get<bool>());
    }
    int goals = 0;
    // The goals are a list of booleans, and the reached ones are counted whatever their position.
    for (const auto& goal : saved[Field("Goals")]) goals += goal.get<bool>() ? 1 : 0;
    EXPECT_GE(goals, 3);
    // The run's game time, the level's and the results panel's after it, from the report.
    const std::size_t at = run.out.find(" s of game time");
    ASSERT_NE(at, std::string::npos) << run.out;
    // Walks back from the phrase to the nearest opening bracket and reads the number between them;
    // '(52.5 s of game time' would give 52.5.
    const std::size_t from = run.out.rfind('(', at);
    const float gameTime = std::stof(run.out.substr(from + 1, at - from - 1));
    EXPECT_GT(gameTime, 40.0f);
    EXPECT_LT(gameTime, 150.0f);
  }
}

// The data folder starts without a save, so a score and time of 0 in the written record mean that
// the loss stored nothing.
TEST_P(LevelDemoTest, TheLoseDemoLosesAndLeavesNoResult) {
  const RunResult run = Gutrun("--headless --scene " + GetParam().name + Demo("-lose") + Folders());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("demo: lost,"), std::string::npos) << run.out;
  const auto saved = Saved();
  EXPECT_EQ(saved[Field("Score")].get<int>(), 0);
  EXPECT_EQ(saved[Field("Time")].get<float>(), 0.0f);
}

// The inner braces around the level's name fill the NamedCase base, and the members of LevelDemo
// follow in order. The name doubles as the scene and the stem of the demo files, so it must match
// both.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelDemoTest,
    ::testing::Values(LevelDemo{{"Level1"}, "first", {"1280x720", "2340x1080", "800x600"}, false},
                      LevelDemo{{"Level2"}, "second", {"1280x720"}, true},
                      LevelDemo{{"Level3"}, "third", {"1280x720"}, false}),
    testing_support::CaseName());

}  // namespace
