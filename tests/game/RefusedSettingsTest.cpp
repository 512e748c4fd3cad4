#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Settings of the staging components that cannot work: the scene is refused when it loads,
// with a message that names the file, the object and the component, and the current scene stays.
struct RefusedCase {
  const char* name;
  const char* objects;
  const char* error;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedSettingsTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    testing_support::AddClip(world, "click", 0.05f);
    ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
              std::nullopt);
  }
  testing_support::TempDir dir;
  engine::World world;
};

TEST_P(RefusedSettingsTest, TheSceneIsRefusedWithAMessageNamingTheObject) {
  const std::optional<std::string> error =
      world.LoadSceneText("Bad", GetParam().objects, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(std::string("Bad.json: ") + GetParam().error), std::string::npos) << *error;
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_NE(world.Find("Keep"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSettingsTest,
    ::testing::Values(
        // The top end sits below a parent that moves it onto the bottom end's x.
        RefusedCase{"StairsWhoseEndsShareAnX", R"({"objects": [
            {"name": "Flight", "components": [{"type": "BoxCollider"}, {"type": "Stairs",
               "fields": {"leftStair": {"object": "Bottom"}, "rightStair": {"object": "Up/Top"}}}]},
            {"name": "Bottom", "position": [3, 0, 0]},
            {"name": "Up", "position": [1, 0, 0], "children": [
               {"name": "Top", "position": [2, 5, 1]}]}]})",
                    "object 'Flight': component 'Stairs': both ends of the stairs are at x = 3"},
        RefusedCase{"MovingObjectWithoutPoses", R"({"objects": [
            {"name": "Crate", "components": [{"type": "MovingObject"}]}]})",
                    "object 'Crate': component 'MovingObject': \"positions\" has no pose"},
        RefusedCase{"MovingObjectIndexPastItsPoses", R"({"objects": [{"name": "P"},
            {"name": "Crate", "components": [{"type": "MovingObject", "fields": {
               "positions": [{"object": "P"}, {"object": "P"}], "curPos": 2}}]}]})",
                    "object 'Crate': component 'MovingObject': \"curPos\" 2 is not a pose (it "
                    "has 2)"},
        RefusedCase{"MovingObjectIndexBelowZero", R"({"objects": [{"name": "P"},
            {"name": "Crate", "components": [{"type": "MovingObject", "fields": {
               "positions": [{"object": "P"}], "curPos": -1}}]}]})",
                    "object 'Crate': component 'MovingObject': \"curPos\" -1 is not a pose (it "
                    "has 1)"},
        RefusedCase{"TheaterScriptWithoutDurations", R"({"objects": [
            {"name": "Stage", "components": [{"type": "Animator"}, {"type": "TheaterScript"}]}]})",
                    "object 'Stage': component 'TheaterScript': \"durations\" has no stage"},
        RefusedCase{"TheaterScriptPastItsLastStage", R"({"objects": [
            {"name": "Stage", "components": [{"type": "TheaterScript", "fields": {
               "durations": [1, 2], "curStage": 2}}]}]})",
                    "object 'Stage': component 'TheaterScript': \"curStage\" 2 is not a stage "
                    "(it has 2)"},
        RefusedCase{"CleanerSystemWithoutAFolder", R"({"objects": [
            {"name": "Watcher", "components": [{"type": "CleanerSystem"}]}]})",
                    "object 'Watcher': component 'CleanerSystem': \"targetFolder\" is not set"},
        RefusedCase{"SafeWhoseCursorNeverWaits", R"({"objects": [
            {"name": "Vault", "components": [{"type": "Safe", "fields": {"blinkTime": 0}}]}]})",
                    "object 'Vault': component 'Safe': \"blinkTime\" is 0; the cursor needs a "
                    "blink longer than 0 s"},
        RefusedCase{"SafeWithANegativeBlink", R"({"objects": [
            {"name": "Vault", "components": [{"type": "Safe", "fields": {"blinkTime": -0.5}}]}]})",
                    "object 'Vault': component 'Safe': \"blinkTime\" is -0.5; the cursor needs "
                    "a blink longer than 0 s"},
        RefusedCase{"SafeWithoutClicks", R"({"objects": [
            {"name": "Vault", "components": [{"type": "Safe"}]}]})",
                    "object 'Vault': component 'Safe': \"buttons\" holds no click sound"},
        RefusedCase{"SafeWithoutADisplay", R"({"objects": [
            {"name": "Vault", "components": [{"type": "Safe", "fields": {"buttons": ["click"]}}],
             "children": [{"name": "Canvas", "children": [{"name": "Label"}]}]}]})",
                    "object 'Vault': component 'Safe': the safe has no display: a child "
                    "\"Canvas/Text\" with a Text"},
        RefusedCase{"SoupWithMoreFixedPlacesThanItems", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "randomizeSince": 1}}]}]})",
                    "object 'Bowls': component 'Soup': \"randomizeSince\" is 1; it has to lie "
                    "between 0 and the number of sprites, 0"},
        RefusedCase{"SoupWithANegativeFixedPart", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "randomizeSince": -1}}]}]})",
                    "object 'Bowls': component 'Soup': \"randomizeSince\" is -1; it has to lie "
                    "between 0 and the number of sprites, 0"},
        RefusedCase{"ATemplateWithoutPoses", R"({"objects": [], "templates": [
            {"name": "Cart", "children": [{"name": "Wheel",
               "components": [{"type": "MovingObject"}]}]}]})",
                    "object 'Cart/Wheel': component 'MovingObject': \"positions\" has no pose"}),
    testing_support::CaseName{});

// The same components with settings that can work load.
TEST(AcceptedSettingsTest, EndsApartAPoseInRangeAStageToTimeABlinkAndAFixedPartLoad) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir / "app");
  testing_support::AddClip(world, "click", 0.05f);
  world.assets().Add("bowl", std::make_shared<engine::Sprite>());
  EXPECT_EQ(world.LoadSceneText("Good", R"({"objects": [
      {"name": "Flight", "components": [{"type": "BoxCollider"}, {"type": "Stairs",
         "fields": {"leftStair": {"object": "Bottom"}, "rightStair": {"object": "Top"}}}]},
      {"name": "Bottom", "position": [3, 0, 0]}, {"name": "Top", "position": [3.001, 5, 0]},
      {"name": "Crate", "components": [{"type": "MovingObject", "fields": {
         "positions": [{"object": "Top"}, {"object": "Bottom"}], "curPos": 1}}]},
      {"name": "Stage", "components": [{"type": "TheaterScript", "fields": {
         "durations": [1, 2], "curStage": 1}}]},
      {"name": "Watcher", "components": [{"type": "CleanerSystem", "fields": {
         "targetFolder": {"object": "Bottom"}}}]},
      {"name": "Vault", "components": [{"type": "Safe", "fields": {
         "blinkTime": 0.001, "buttons": ["click"]}}], "children": [
         {"name": "Canvas", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]},
      {"name": "Bowls", "components": [{"type": "Soup", "fields": {
         "randomizeSince": 2, "sprites": ["bowl", "bowl"]}}]}]})",
                                "Good.json"),
            std::nullopt);
}

}  // namespace
