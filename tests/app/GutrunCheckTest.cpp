// `gutrun --check` through the real binary: the shipped content passes; a copy of it with one
// mistake fails, and the report names the file and the object.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

namespace fs = std::filesystem;

// exitCode is -1 when the status from std::system is not a normal exit, so it cannot pass for 0 or
// 1.
struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
};

// Runs gutrun with `args`, on the content in `content`.
RunResult Gutrun(const std::string& args, const fs::path& content, const fs::path& scratch) {
  // The names are fixed, so a second run with the same scratch folder overwrites the output of the
  // first.
  const auto out = scratch / "stdout.txt";
  const auto err = scratch / "stderr.txt";
  // The single quotes keep a path with spaces in one piece, while `args` stands bare so that the
  // shell splits it into words. The environment variable points the binary at `content`, which may
  // be an edited copy.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY GUTRUN_CONTENT_DIR='" +
                              content.string() + "' '" + GUTRUN_BINARY + "' " + args + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

// Changes the first occurrence and no other. The assertion fails the test when `from` is absent;
// otherwise a change in the shipped content could turn a mistake into no edit at all. ASSERT_NE
// needs a function that returns void.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadBytes(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  WriteBytes(file, text);
}

// Unlike Replace, this accepts a file without `from` and writes it back as it was.
void ReplaceAll(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadBytes(file);
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again without end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  WriteBytes(file, text);
}

// Words after --check are scene names, but the same word before it is an unknown option, so the
// order on the command line matters.
TEST(GutrunCheck, TakesTheScenesNamedAfterIt) {
  const app::ParseResult parsed = app::ParseCommandLine({"--check", "Sandbox", "MainMenu"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.check);
  EXPECT_EQ(parsed.options.checkScenes, (std::vector<std::string>{"Sandbox", "MainMenu"}));
  EXPECT_EQ(app::ParseCommandLine({"Sandbox", "--check"}).error, "unknown option 'Sandbox'");
}

// The expected count comes from the scenes folder itself, so adding a scene needs no change here.
// Every directory entry counts, whatever its kind.
TEST(GutrunCheck, PassesOnTheShippedContent) {
  testing_support::TempDir scratch;
  const RunResult run = Gutrun("--check", GUTRUN_CONTENT_DIR, scratch.path());
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("no problems"), std::string::npos) << run.out;
  // Every scene of the content, none left out.
  const auto scenes = std::distance(
      std::filesystem::directory_iterator(std::filesystem::path(GUTRUN_CONTENT_DIR) / "scenes"),
      std::filesystem::directory_iterator());
  EXPECT_NE(run.out.find(fmt::format("checked {} scenes", scenes)), std::string::npos) << run.out;
}

// `edit` receives the root of a private copy of the content. `args` is put after --check; an empty
// string names no scene.
struct BrokenContent : testing_support::NamedCase {
  std::function<void(const fs::path& content)> edit;
  std::string args;
  std::vector<std::string> expected;  // each on one line of the report
};

class GutrunCheckOfBrokenContent : public ::testing::TestWithParam<BrokenContent> {};

TEST_P(GutrunCheckOfBrokenContent, FailsNamingTheFileAndTheObject) {
  testing_support::TempDir scratch;
  const fs::path content = scratch / "content";
  // The edit works on a copy, so the shipped content stays as it is and the cases cannot affect
  // one another.
  fs::copy(GUTRUN_CONTENT_DIR, content, fs::copy_options::recursive);
  GetParam().edit(content);
  const RunResult run = Gutrun("--check " + GetParam().args, content, scratch.path());
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  // One line has to carry all the fragments. Searching the whole report would also accept a file
  // name from one problem and an object name from another.
  bool found = false;
  std::size_t begin = 0;
  // Text after the last newline is not looked at, so the wanted line must end in one.
  for (std::size_t end; (end = run.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = run.out.substr(begin, end - begin);
    bool all = true;
    for (const std::string& part : GetParam().expected)
      all = all && line.find(part) != std::string::npos;
    found = found || all;
  }
  EXPECT_TRUE(found) << run.out;
  EXPECT_EQ(run.out.find("no problems"), std::string::npos) << run.out;
}

// Relative to the content root, so that it can be joined to the path of a copy.
const fs::path kSandbox = "scenes/Sandbox.json";

INSTANTIATE_TEST_SUITE_P(
    Cases, GutrunCheckOfBrokenContent,
    ::testing::Values(
        BrokenContent{"AnOverrideOfAChildThatDoesNotExist",
                      [](const fs::path& c) {
                        // The new path is the beginning of an existing child's name, so a lookup
                        // content with a partial match would miss the mistake.
                        Replace(c / kSandbox, R"("path": "Panel/MenuB")",
                                R"("path": "Panel/Menu")");
                      },
                      "",
                      {"Sandbox.json: object 'Canvas': ", "no object 'Panel/Menu' in the instance",
                       "prefabs/HUD.json"}},
        BrokenContent{"ASceneWithoutMainCamera",
                      [](const fs::path& c) {
                        // All mentions in the scene change together, and the expected line comes
                        // from the player's own need for 'Main Camera'.
                        ReplaceAll(c / kSandbox, R"("Main Camera")", R"("Far Camera")");
                      },
                      "Sandbox",
                      {"Sandbox.json: object 'Player' (PlayerController)", "'Main Camera'"}},
        BrokenContent{"APlayerRigWithoutTheBottleInItsHand",
                      [](const fs::path& c) {
                        // The delimiter x is needed because the text contains )" after the 1,
                        // which would end a plain raw string. The prefab is edited, yet the report
                        // names the scene object built from it.
                        Replace(c / "prefabs/Player.json", R"x("name": "Бутылка (1)")x",
                                R"x("name": "Бутылка (2)")x");
                      },
                      "",
                      {"Sandbox.json: object 'Player' (PlayerController)", "'Рука/Бутылка (1)'"}},
        BrokenContent{"ALevelWithoutTheDoorIcon",
                      [](const fs::path& c) {
                        Replace(c / kSandbox, R"("name": "Иконка_дверь")",
                                R"("name": "Иконка_двери")");
                      },
                      "Sandbox",
                      {"Sandbox.json: object 'Door' (InteractObject)", "'Иконка_дверь'"}},
        BrokenContent{"AHudWithoutItsPausePanel",
                      [](const fs::path& c) {
                        // Renamed with every path that leads through it, so the scene
                        // still loads.
                        const fs::path hud = c / "prefabs/HUD.json";
                        ReplaceAll(hud, R"("name": "Panel")", R"("name": "Pause panel")");
                        // The prefab spells paths from 'Canvas', the scene from 'Panel', so each
                        // needs its own edit.
                        ReplaceAll(hud, "Canvas/Panel/", "Canvas/Pause panel/");
                        ReplaceAll(c / kSandbox, R"("path": "Panel/)", R"("path": "Pause panel/)");
                      },
                      "",
                      {"Sandbox.json: object 'Canvas' (PauseMenu)", "'Panel'"}},
        BrokenContent{"AnUnusedPrefabWithAFieldItsTypeLacks",
                      [](const fs::path& c) {
                        // No scene appears in the expected line: with no scene named, a prefab is
                        // reported under its own path.
                        WriteBytes(c / "prefabs/Shelf.json",
                                   R"({"name": "Shelf", "components": [{"type": "SpriteRenderer",
                                       "fields": {"sprit": "shelf"}}]})");
                      },
                      "",
                      {"prefabs/Shelf.json: object 'Shelf': ", "field 'sprit': no such field"}},
        BrokenContent{"ACharacterControllerAnimatingALegPoseTheRigsLack",
                      [](const fs::path& c) {
                        // The object's name is left open in the expected text; the child, the
                        // state and the controller file are not.
                        ReplaceAll(c / "animators/Character.json", R"("Ноги_шаг_4")",
                                   R"("Ноги_шаг_5")");
                      },
                      "Sandbox",
                      {"Sandbox.json: object ", "(Animator) looks up its child 'Ноги_шаг_5'",
                       "state 'walk' of ", "animators/Character.json"}},
        BrokenContent{"AnAnimatorControllerThatDoesNotParse",
                      [](const fs::path& c) {
                        // The state keeps its name beside the misspelled key, so the message can
                        // still say which state is wrong.
                        Replace(c / "animators/Player.json", R"("name": "walk")",
                                R"("name": "walk", "lenght": 1)");
                      },
                      "",
                      {"animators/Player.json: ", "state 'walk'", "unknown key 'lenght'"}},
        BrokenContent{"ASceneThatIsNotThere",
                      [](const fs::path&) {},
                      "Sandbox Attic",
                      {"scenes/Attic.json", "no such scene"}}),
    testing_support::CaseName{});

// One mistake sits in the scene and the other in a prefab. A check that stopped at its first
// problem would leave one of the two names out of the report.
TEST(GutrunCheck, ReportsEveryProblemNotJustTheFirst) {
  testing_support::TempDir scratch;
  const fs::path content = scratch / "content";
  fs::copy(GUTRUN_CONTENT_DIR, content, fs::copy_options::recursive);
  Replace(content / kSandbox, R"("name": "Иконка_дверь")", R"("name": "Иконка_двери")");
  Replace(content / "prefabs/Player.json", R"x("name": "Бутылка (1)")x",
          R"x("name": "Бутылка (2)")x");
  const RunResult run = Gutrun("--check", content, scratch.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("'Иконка_дверь'"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("'Рука/Бутылка (1)'"), std::string::npos) << run.out;
}

}  // namespace
