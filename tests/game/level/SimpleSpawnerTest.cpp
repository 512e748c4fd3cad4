/*
 * Checks that Spawn copies a template to the spawner's position plus an offset and re-aims the
 * copy's active triggers at the target of the spawner's own trigger. Zone and Scene build the
 * level as JSON text, Load turns it into a world and steps it once, and the tests then call Spawn
 * by name. Results are read from the copy's target lists, from the journal that the zones write to
 * on an enter, or, for incomplete scenes, from the world's log.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/level/SimpleSpawner.h"
#include "game/level/SimpleTrigger.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::SimpleSpawner;
using game::SimpleTrigger;
using testing_support::CallByName;
using testing_support::Recorder;

namespace {

using testing_support::kDt;

// A zone with triggers aimed at `targets`, a list that pings the log on an enter, and children.
std::string Zone(const std::string& name, const std::string& targets, bool active = true,
                 const std::string& children = "[]") {
  // Doubled braces are literal braces to fmt; the single pairs take the arguments in order. The
  // name goes in twice, the second time as the Say argument, so entering zone "Puddle" is noted as
  // "Say Puddle". Targets and children are pasted in raw and must already be JSON arrays.
  return fmt::format(R"({{"name": "{}", "active": {}, "children": {}, "components": [
      {{"type": "BoxCollider", "fields": {{"size": [1, 1, 1]}}}},
      {{"type": "SimpleTrigger", "fields": {{"targets": {},
         "OnEnter": [{{"target": "Log", "component": "Recorder", "op": "Say", "arg": "{}"}}]}}}}]}})",
                     name, active, children, targets, name);
}

// The spawner at (5, 0) reacts to the player through its second zone (the first is switched
// off). The puddle it copies reacts to the cat until it is spawned.
std::string Scene(const std::string& spawnerZones, const std::string& puddleTargets) {
  // Splash and Dry both start out aimed at the cat, so a changed target in the copy can only come
  // from the spawn.
  const std::string cat = R"([{"object": "Cat"}])";
  return fmt::format(R"({{"objects": [
    {{"name": "Log", "components": [{{"type": "Recorder"}}]}},
    {{"name": "Player", "position": [-20, 0, 0], "components": [
       {{"type": "BoxCollider", "fields": {{"size": [0.5, 0.5, 0.5]}}}}, {{"type": "Rigidbody"}}]}},
    {{"name": "Cat", "position": [-30, 0, 0], "components": [
       {{"type": "BoxCollider", "fields": {{"size": [0.5, 0.5, 0.5]}}}}, {{"type": "Rigidbody"}}]}},
    {{"name": "Spawner", "position": [5, 0, 0], "children": {},
      "components": [{{"type": "SimpleSpawner", "fields": {{
         "offset": [0, 2, 0], "template": {{"object": "Puddle"}}}}}}]}}],
   "templates": [{}]}})",
                     spawnerZones,
                     Zone("Puddle", puddleTargets, true,
                          fmt::format("[{}, {}]", Zone("Splash", cat), Zone("Dry", cat, false))));
}

// The inactive zone comes first and aims at the cat, so picking it by mistake would leave the cat
// as the copy's target. The puddle lists the cat twice to show how many of its slots are replaced.
std::string StandardScene() {
  return Scene(fmt::format("[{}, {}]", Zone("Off", R"([{"object": "Cat"}])", false),
                           Zone("Zone", R"([{"object": "Player"}, {"object": "Cat"}])")),
               R"([{"object": "Cat"}, {"object": "Cat"}])");
}

// There is no check for a clean log after each test here, because the broken scenes are expected
// to log an error.
class SimpleSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }
  // Must run before spawner or log is used, as both stay null until the scene is loaded.
  void Load(const std::string& scene) {
    ASSERT_EQ(world.LoadSceneText("Spawn", scene, "Spawn.json"), std::nullopt);
    spawner = world.Find("Spawner")->GetComponent<SimpleSpawner>();
    log = world.Find("Log")->GetComponent<Recorder>();
    Step(1);
  }
  // The object must carry a SimpleTrigger and each of its targets must resolve, since neither is
  // checked. Names keep the order of the slots, which the comparisons rely on.
  static std::vector<std::string> TargetNames(const GameObject& o) {
    std::vector<std::string> out;
    for (const auto& t : o.GetComponent<SimpleTrigger>()->targets) out.push_back(t->name());
    return out;
  }
  void Step(int frames) { testing_support::Step(world, frames, kDt); }

  testing_support::TempDir dir;
  engine::World world;
  SimpleSpawner* spawner = nullptr;
  Recorder* log = nullptr;
};

TEST_F(SimpleSpawnerTest, TheCopyLandsAtTheOffsetAndItsActiveTriggersAimAtTheSpawnersTarget) {
  Load(StandardScene());
  CallByName(*spawner, "Spawn");
  GameObject* copy = world.Find("Puddle(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), nullptr);
  // The spawner's (5, 0, 0) plus the offset (0, 2, 0).
  EXPECT_EQ(copy->transform().position(), glm::vec3(5, 2, 0));
  using Names = std::vector<std::string>;
  // Only the first slot is replaced: Cat, Cat becomes Player, Cat.
  EXPECT_EQ(TargetNames(*copy), (Names{"Player", "Cat"}));
  EXPECT_EQ(TargetNames(*copy->FindChild("Splash")), Names{"Player"});
  // Dry is inactive in the template and so in the copy, and its trigger keeps the cat.
  EXPECT_EQ(TargetNames(*copy->FindChild("Dry")), Names{"Cat"});
}

// The copy's zones now answer to the player, as the spawner's zone does; the cat walks over
// the puddle unnoticed by the splash.
TEST_F(SimpleSpawnerTest, TheCopysZonesReactToTheSpawnersTarget) {
  Load(StandardScene());
  CallByName(*spawner, "Spawn");
  Step(1);
  // The cat is still in the puddle's second slot, so the puddle answers, while the splash now
  // lists only the player.
  world.Find("Cat")->transform().SetPosition({5, 2, 0});
  Step(2);
  EXPECT_EQ(log->calls, std::vector<std::string>{"Say Puddle"});
  // The spawner's own zone also aims at the player but lies two units lower, out of reach, so no
  // "Say Zone" appears. The puddle, with the cat already in it, adds no second entry.
  world.Find("Player")->transform().SetPosition({5, 2, 0});
  Step(2);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"Say Puddle", "Say Splash"}));
}

TEST_F(SimpleSpawnerTest, EverySpawnMakesAnotherCopy) {
  Load(StandardScene());
  for (int i = 0; i < 3; ++i) CallByName(*spawner, "Spawn");
  Step(1);
  int copies = 0;
  // Find would return a single object, so the roots are counted instead, each matching name adding
  // 1.
  for (const auto& root : world.roots()) copies += root->name() == "Puddle(Clone)";
  EXPECT_EQ(copies, 3);
}

struct BrokenSpawner : testing_support::NamedCase {
  std::string spawnerZones;
  std::string puddleTargets;
  // The part of the message after the fixed prefix that names the event entry and the spawner.
  const char* error;
};

class SimpleSpawnerBrokenTest : public SimpleSpawnerTest,
                                public ::testing::WithParamInterface<BrokenSpawner> {};

// What the designer must provide is missing: the spawn stops at that step with a line that
// says what was missing, and the game goes on.
TEST_P(SimpleSpawnerBrokenTest, StopsWithALineNamingWhatIsMissing) {
  const BrokenSpawner& c = GetParam();
  Load(Scene(c.spawnerZones, c.puddleTargets));
  CallByName(*spawner, "Spawn");
  EXPECT_TRUE(
      world.log().Contains(std::string("error in event list entry Spawn on 'Spawner': ") + c.error))
      << world.log().recent().back();
  // Stepping on after the failed spawn shows that the world still runs.
  Step(2);
}

// The cases follow the order in which Spawn needs things: an active trigger at the spawner, a
// target in it, then a slot in the copy's trigger. The puddle has no targets in the first two
// either, yet the spawner's error is the one expected, so its side is checked first. The third
// message names the clone, so the copy already exists when that error is raised.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleSpawnerBrokenTest,
    ::testing::Values(
        BrokenSpawner{"NoActiveTriggerAtTheSpawner",
                      fmt::format("[{}]", Zone("Off", R"([{"object": "Cat"}])", false)), "[]",
                      "the spawner has no trigger at or below it"},
        BrokenSpawner{"TheSpawnersTriggerHasNoTarget", fmt::format("[{}]", Zone("Zone", "[]")),
                      "[]", "the spawner's trigger on 'Spawner/Zone' has no target"},
        BrokenSpawner{"ATriggerOfTheCopyHasNoSlot",
                      fmt::format("[{}]", Zone("Zone", R"([{"object": "Player"}])")), "[]",
                      "the trigger of the copy 'Puddle(Clone)' has no target to replace"}),
    testing_support::CaseName{});

}  // namespace
