#include <gtest/gtest.h>

#include <mutex>
#include <ostream>

#include "engine/core/Registry.h"
#include "engine/core/SceneLoader.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::RegisterTestTypes(); }
  engine::World world;
};

constexpr const char* kScene = R"({
  "objects": [
    {"name": "Player", "tag": "player", "position": [1, 2, 3], "scale": 0.5,
     "components": [{"type": "Recorder", "fields": {
        "label": "p", "count": 3, "speed": 1.5,
        "other": {"object": "Door/Handle"},
        "peer": {"object": "Door", "component": "Recorder"},
        "events": [
          {"target": "Door", "component": "Recorder", "op": "Say", "arg": "hi"},
          {"target": "Door/Handle", "op": "SetActive", "arg": false}
        ]}}]},
    {"name": "Door", "active": true, "rotation": 90,
     "components": [{"type": "Recorder", "enabled": false}],
     "children": [{"name": "Handle"}]}
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsComponentsAndReferences) {
  ASSERT_EQ(world.LoadSceneText("Test", kScene, "Test.json"), std::nullopt);
  engine::GameObject* player = world.Find("Player");
  ASSERT_NE(player, nullptr);
  auto* r = player->GetComponent<Recorder>();
  EXPECT_EQ(player->tag(), "player");
  EXPECT_FLOAT_EQ(player->transform().lossyScale().y, 0.5f);
  EXPECT_EQ(r->count, 3);
  EXPECT_FLOAT_EQ(r->speed, 1.5f);
  EXPECT_EQ(r->other.get(), world.Find("Handle"));
  auto* door = world.Find("Door")->GetComponent<Recorder>();
  EXPECT_EQ(r->peer.get(), door);
  EXPECT_FALSE(door->enabled());

  r->RunEvents();
  EXPECT_EQ(door->calls, std::vector<std::string>{"Say hi"});
  EXPECT_EQ(world.Find("Handle"), nullptr);
}

struct BadScene {
  const char* name;
  const char* json;
  const char* expected;  // a part of the error text
};

void PrintTo(const BadScene& c, std::ostream* os) {
  *os << c.name;
}

class SceneLoaderErrorTest : public SceneLoaderTest,
                             public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneLoaderErrorTest, NamesTheFileObjectAndFieldAndKeepsTheCurrentScene) {
  ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
            std::nullopt);
  auto error = world.LoadSceneText("Bad", GetParam().json, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Bad.json"), std::string::npos) << *error;
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  EXPECT_NE(world.Find("Keep"), nullptr);
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_EQ(world.Find("A"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderErrorTest,
    ::testing::Values(
        BadScene{"UnknownComponentType",
                 R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "object 'A': unknown component type 'Nope'"},
        BadScene{"UnknownFieldOfAChild",
                 R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                 [{"type": "Recorder", "fields": {"colour": 1}}]}]}]})",
                 "object 'A/B': component 'Recorder', field 'colour': no such field"},
        BadScene{"TextForANumber", R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"count": "three"}}]}]})",
                 "field 'count': expected a number, got a text"},
        BadScene{"DanglingReference",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"other": {"object": "Ghost"}}}]}]})",
                 "field 'other': no object at path 'Ghost'"},
        BadScene{"UnknownOperation",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"events": [{"target": "A", "component": "Recorder", "op": "Fly"}]}}]}]})",
                 "field 'events': entry 0: unknown operation 'Fly' of Recorder"},
        BadScene{"TextArgumentForANumber",
                 R"({"objects": [{"name": "A", "components": [{"type": "Recorder",
                 "fields": {"events": [{"target": "A", "component": "Recorder", "op": "Add", "arg": "x"}]}}]}]})",
                 "operation 'Add' takes a number, got a text"},
        BadScene{"MisspeltKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                 "unknown key \"positon\""},
        BadScene{"InvalidJson", R"({"objects": [{"name": "A"}] )", "not valid JSON"},
        BadScene{"NotAnObject", R"([1, 2])", "expected a JSON object"}),
    testing_support::CaseName{});

TEST_F(SceneLoaderTest, TemplatesAreReferencedAndCopiedButNeverRun) {
  std::vector<std::string> journal;
  Recorder::journal = &journal;
  ASSERT_EQ(world.LoadSceneText("T", R"({
    "objects": [{"name": "Spawner", "components": [{"type": "Recorder", "fields": {
        "label": "spawner", "other": {"object": "Puff"}}}]}],
    "templates": [{"name": "Puff", "position": [4, 0, 0], "components": [{"type": "Recorder",
        "fields": {"label": "puff"}}]}]
  })",
                                "T.json"),
            std::nullopt);
  world.Frame(0.02f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "puff.Update"), 0);
  EXPECT_EQ(world.Find("Puff"), nullptr);
  auto* spawner = world.Find("Spawner")->GetComponent<Recorder>();
  ASSERT_TRUE(spawner->other);
  engine::GameObject* copy = world.Instantiate(*spawner->other);
  EXPECT_EQ(copy->name(), "Puff(Clone)");
  EXPECT_FLOAT_EQ(copy->transform().position().x, 4.0f);
  world.Frame(0.02f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "puff.Update"), 1);
  Recorder::journal = nullptr;
}

TEST_F(SceneLoaderTest, RefusesDeeplyNestedInput) {
  std::string deep =
      R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": )";
  deep += std::string(5000, '[') + std::string(5000, ']') + "}}]}]}";
  auto error = world.LoadSceneText("Deep", deep, "Deep.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("nested"), std::string::npos);
}

TEST_F(SceneLoaderTest, ScenesLoadAtTheEndOfTheFrameAndAMissingOneIsReported) {
  testing_support::TempDir dir;  // the menu's game manager reads and writes its save here
  world.folders() = engine::DataFolders(dir.path(), dir.path());
  testing_support::UseContent(world);
  world.LoadScene("MainMenu");
  EXPECT_EQ(world.Find("GameManager"), nullptr);
  world.Frame(0.02f);
  EXPECT_NE(world.Find("GameManager"), nullptr);
  world.LoadScene("NoSuchScene");
  world.Frame(0.02f);
  auto error = world.TakeSceneError();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("NoSuchScene"), std::string::npos);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
}

// Looks around the scene from its Awake.
class AwakeCensus : public engine::Component {
 public:
  bool foundByName = false;
  bool foundByTag = false;
  bool foundChild = false;
  std::size_t recorders = 0;

  void Awake() override {
    foundByName = world().Find("Last") != nullptr;
    foundByTag = world().FindWithTag("late") != nullptr;
    foundChild = world().Find("Deep") != nullptr;
    recorders = world().FindObjectsOfType<Recorder>().size();
  }
};

TEST_F(SceneLoaderTest, AnAwakeAtLoadFindsEveryObjectOfTheScene) {
  static std::once_flag once;
  std::call_once(once, [] { engine::Registry::Get().Register<AwakeCensus>("AwakeCensus"); });
  ASSERT_EQ(world.LoadSceneText("Census", R"({"objects": [
    {"name": "First", "components": [{"type": "AwakeCensus"}]},
    {"name": "Middle", "components": [{"type": "Recorder"}],
     "children": [{"name": "Deep"}]},
    {"name": "Last", "tag": "late", "components": [{"type": "Recorder"}]}
  ]})",
                                "Census.json"),
            std::nullopt);
  const auto* census = world.Find("First")->GetComponent<AwakeCensus>();
  EXPECT_TRUE(census->foundByName);
  EXPECT_TRUE(census->foundByTag);
  EXPECT_TRUE(census->foundChild);
  EXPECT_EQ(census->recorders, 2u);
}

}  // namespace
