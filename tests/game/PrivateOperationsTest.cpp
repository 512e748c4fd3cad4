/*
 * Loads small JSON scenes to check which component operations an event list may call. Each
 * parameterised case joins a prepared holder object to a Recorder whose single event targets it,
 * then searches the text returned by the load for the refusal. A second test wires operations that
 * are allowed and expects no error, so a loader that refused such calls wholesale would fail here
 * as well.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Operations a component keeps to itself (the safe's check of a code and its reset after a wrong
// one, the bowls' random reaction, the leaderboard's layouts and clearing) are not for event
// lists: a scene that wires one is refused, naming it, so nothing can open the safe with nothing
// typed.
struct PrivateCase : testing_support::NamedCase {
  const char* holder;  // the component's object, with what it needs to load
  const char* type;
  const char* op;
  const char* arg;
};

// Members are destroyed in reverse order, so the world goes before the temporary folder that its
// data folders point into.
class PrivateOperationsTest : public ::testing::TestWithParam<PrivateCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    // The holder scenes refer to these assets by name: kSafe lists click among its buttons and
    // kSoup lists bowl among its sprites.
    testing_support::AddClip(world, "click", 0.05f);
    world.assets().Add("bowl", std::make_shared<engine::Sprite>());
  }
  testing_support::TempDir dir;
  engine::World world;
};

TEST_P(PrivateOperationsTest, AnEventListThatCallsItIsRefusedAtLoad) {
  const PrivateCase& c = GetParam();
  // Doubled braces come out single in the JSON. The holder is an argument, so its own braces are
  // written once. The arg text is pasted in as raw JSON, so a string has to bring its quotes:
  // "405" arrives as a string, null as a bare null.
  const std::string scene = fmt::format(
      R"({{"objects": [{}, {{"name": "Caller", "components": [{{"type": "Recorder", "fields": {{
          "events": [{{"target": "Holder", "component": "{}", "op": "{}", "arg": {}}}]}}}}]}}]}})",
      c.holder, c.type, c.op, c.arg);
  // A successful load returns nullopt, which becomes an empty text here, so the search below finds
  // nothing and the test fails.
  const std::string error = world.LoadSceneText("Probe", scene, "Probe.json").value_or("");
  EXPECT_NE(error.find(fmt::format("Probe.json: object 'Caller': component 'Recorder', field "
                                   "'events': entry 0: operation '{}' of {} is private: only the "
                                   "component's own timed calls reach it",
                                   c.op, c.type)),
            std::string::npos)
      << error;
}

// One click sound and a Text at Canvas/Text are what a Safe needs to load. Drop either and the
// scene has a second reason to be refused.
constexpr const char* kSafe = R"({"name": "Holder", "components": [{"type": "Safe",
    "fields": {"buttons": ["click"]}}], "children": [{"name": "Canvas", "children": [
    {"name": "Text", "components": [{"type": "Text"}]}]}]})";
constexpr const char* kSoup = R"({"name": "Holder", "components": [{"type": "Soup",
    "fields": {"sprites": ["bowl"]}}]})";
// The rows are found by object path, so the child names Row and Score must stay in step with
// userRaws and scoreRaws.
constexpr const char* kBoard = R"({"name": "Holder", "components": [{"type": "Image"},
    {"type": "LeaderboardUI", "fields": {"userRaws": [{"object": "Holder/Row", "component":
    "Text"}], "scoreRaws": [{"object": "Holder/Score", "component": "Text"}]}}], "children": [
    {"name": "Row", "components": [{"type": "Text"}]},
    {"name": "Score", "components": [{"type": "Text"}]}]})";

INSTANTIATE_TEST_SUITE_P(
    Operations, PrivateOperationsTest,
    ::testing::Values(
        PrivateCase{"SafeCheck", kSafe, "Safe", "Check", "\"405\""},
        PrivateCase{"SafeReset", kSafe, "Safe", "Reset", "null"},
        PrivateCase{"SoupRandomOnFail", kSoup, "Soup", "RandomOnFail", "null"},
        PrivateCase{"LeaderboardGlobal", kBoard, "LeaderboardUI", "RefreshLikeGlobal", "null"},
        PrivateCase{"LeaderboardAround", kBoard, "LeaderboardUI", "RefreshLikeAround", "null"},
        PrivateCase{"LeaderboardClearRaws", kBoard, "LeaderboardUI", "ClearRaws", "null"}),
    testing_support::CaseName{});

// Their public neighbours still load.
TEST(PublicOperationsTest, TheBowlsCheckAndTheLeaderboardsRefreshStayWired) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir / "app");
  world.assets().Add("bowl", std::make_shared<engine::Sprite>());
  // Refresh is wired without an arg and Check with a reference to Item's SpriteRenderer, so both
  // forms of event have to load.
  const std::string scene = fmt::format(
      R"({{"objects": [{}, {{"name": "Bowls", "components": [{{"type": "Soup",
          "fields": {{"sprites": ["bowl"]}}}}]}},
          {{"name": "Item", "components": [{{"type": "SpriteRenderer"}}]}},
          {{"name": "Caller", "components": [{{"type": "Recorder", "fields": {{"events": [
            {{"target": "Holder", "component": "LeaderboardUI", "op": "Refresh"}},
            {{"target": "Bowls", "component": "Soup", "op": "Check",
              "arg": {{"object": "Item", "component": "SpriteRenderer"}}}}]}}}}]}}]}})",
      kBoard);
  const std::optional<std::string> error = world.LoadSceneText("Probe", scene, "Probe.json");
  EXPECT_EQ(error.value_or(""), "");
}

}  // namespace
