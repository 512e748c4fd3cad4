/*
 * Feeds scenes with one bad setting after another to the loader and compares the refusal text,
 * then loads one scene in which the same kinds of component have workable settings. The fixture
 * first makes a small valid scene active, so each refused load can also be checked for leaving
 * that scene in place. The table supplies a scene and the message expected for it, and one test
 * body serves all rows. The accepted scene sits close to several of the limits, so a check that
 * becomes too strict shows up there.
 */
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

// Settings of the staging components that cannot work: the scene is refused when it loads,
// with a message that names the file, the object and the component, and the current scene stays.
struct RefusedCase : testing_support::NamedCase {
  // The whole scene as JSON, including its templates where a case needs them, handed to the loader
  // unchanged.
  const char* objects;
  // The message without its file name, which the test puts in front. It is matched as a substring,
  // so text after it is ignored, but the wording, the numbers and the quotes must agree exactly
  // with what the component reports.
  const char* error;
};

class RefusedSettingsTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  // Runs anew for each row, because gtest builds a fresh fixture for every test. No row can
  // therefore see assets or scenes left by another.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    // The rows refer to assets by these names: voice in the dialogs, click in the safes, bowl in
    // the soups. They are added before any scene is loaded, so that a row is refused for the
    // setting it is about and not for a name nobody registered.
    testing_support::AddClip(world, "voice", 1.0f);
    testing_support::AddClip(world, "click", 0.05f);
    world.assets().Add("bowl", std::make_shared<engine::Sprite>());
    // The later checks compare against this scene, so it has to be active before the bad one is
    // tried. A fatal failure in SetUp makes gtest skip the test body, so a broken loader is
    // reported here and not as a confusing mismatch further down. The object Keep exists only to
    // be looked up afterwards.
    ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
              std::nullopt);
  }
  // Declared before the world and so destroyed after it: the folder object outlives the world
  // whose data folders use its path.
  testing_support::TempDir dir;
  engine::World world;
};

// Some rows have more than one thing wrong, and for them the order of the component's checks
// matters. The safe with blinkTime 0 also has no buttons and no display, and the safe without
// clicks has no display either, so blinkTime has to be reported ahead of the buttons and the
// buttons ahead of the display. In the same way the dialog rows about phrases and voices set no
// dialogCloud, yet expect the complaint about their lists. Reordering those checks changes which
// message appears right after the file name and fails these rows.
TEST_P(RefusedSettingsTest, TheSceneIsRefusedWithAMessageNamingTheObject) {
  // The first argument is the scene's name and the last is the file name used in messages. They
  // differ here, Bad and Bad.json, so the checks below can tell one from the other.
  const std::optional<std::string> error =
      world.LoadSceneText("Bad", GetParam().objects, "Bad.json");
  // Fatal on purpose: the next line dereferences the optional, which is undefined when the load
  // succeeded and returned nullopt.
  ASSERT_TRUE(error.has_value());
  // The file name is joined to the message before the search, so the two must stand side by side
  // in the error. For the first row the text looked for begins with Bad.json: object 'Flight':
  // component 'Stairs'. On a mismatch the full error is printed.
  EXPECT_NE(error->find(std::string("Bad.json: ") + GetParam().error), std::string::npos) << *error;
  // A refusal must come before the switch of scenes. The name shows that the active scene did not
  // change, and finding Keep shows that its objects were not cleared while the bad scene was being
  // read. Either check alone could pass after a half-finished switch.
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_NE(world.Find("Keep"), nullptr);
}

// Indexes run from 0 to one below the count: with two poses curPos 2 is refused, and so is
// curStage 2 with two durations. The soup's cur and randomizeSince may equal the count, so with
// three sprites cur is refused only from 4. Cloth is limited by its product: 100 by 100 gives
// 10000 points, above 4096. The stairs are compared in world space, where Top lies at 1 + 2 = 3. A
// template's parts are checked even when no object uses it, and engSounds entry 1 is checked
// although there is one phrase.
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
        RefusedCase{"ClothOfOneColumn", R"({"objects": [
            {"name": "Flag", "components": [{"type": "Cloth", "fields": {"columns": 1}}]}]})",
                    "object 'Flag': component 'Cloth': \"columns\" 1 and \"rows\" 6 must be 2 or "
                    "more, at most 4096 points"},
        RefusedCase{"ClothTooFineToStep", R"({"objects": [
            {"name": "Curtain", "components": [{"type": "Cloth", "fields": {
               "columns": 100, "rows": 100}}]}]})",
                    "object 'Curtain': component 'Cloth': \"columns\" 100 and \"rows\" 100 must be "
                    "2 or more, at most 4096 points"},
        RefusedCase{"ClothWithoutASize", R"({"objects": [
            {"name": "Flag", "components": [{"type": "Cloth", "fields": {"size": [0, 1]}}]}]})",
                    "object 'Flag': component 'Cloth': \"size\" (0, 1) is not a positive size"},
        RefusedCase{"ClothStifferThanRigid", R"({"objects": [
            {"name": "Flag", "components": [{"type": "Cloth", "fields": {"stiffness": 1.5}}]}]})",
                    "object 'Flag': component 'Cloth': \"stiffness\" 1.5 is outside 0..1"},
        RefusedCase{"ClothDampedBelowNothing", R"({"objects": [
            {"name": "Flag", "components": [{"type": "Cloth", "fields": {"damping": -0.5}}]}]})",
                    "object 'Flag': component 'Cloth': \"damping\" -0.5 is outside 0..1"},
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
        // The order is drawn when the puzzle starts, from an empty list: one written in the
        // scene could never be completed (two sprites, nothing left to draw) or could name an
        // item past the sprites.
        RefusedCase{"SoupWithAPresetSequence", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "sprites": ["bowl", "bowl"], "rightSequence": [0, 1]}}]}]})",
                    "object 'Bowls': component 'Soup': \"rightSequence\" is drawn when the "
                    "puzzle starts and cannot be set in the scene (it gives 2 items)"},
        RefusedCase{"SoupWithAnItemPastItsSprites", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "sprites": ["bowl", "bowl", "bowl"], "rightSequence": [5]}}]}]})",
                    "object 'Bowls': component 'Soup': \"rightSequence\" is drawn when the "
                    "puzzle starts and cannot be set in the scene (it gives 1 item)"},
        RefusedCase{"SoupWhoseProgressIsPastItsItems", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "sprites": ["bowl", "bowl", "bowl"], "cur": 4}}]}]})",
                    "object 'Bowls': component 'Soup': \"cur\" is 4; it has to lie between 0 "
                    "and the number of sprites, 3"},
        RefusedCase{"SoupWithANegativeProgress", R"({"objects": [
            {"name": "Bowls", "components": [{"type": "Soup", "fields": {
               "sprites": ["bowl"], "cur": -1}}]}]})",
                    "object 'Bowls': component 'Soup': \"cur\" is -1; it has to lie between 0 "
                    "and the number of sprites, 1"},
        RefusedCase{"ATemplateWithoutPoses", R"({"objects": [], "templates": [
            {"name": "Cart", "children": [{"name": "Wheel",
               "components": [{"type": "MovingObject"}]}]}]})",
                    "object 'Cart/Wheel': component 'MovingObject': \"positions\" has no pose"},
        RefusedCase{"DialogWithFewerEnglishPhrases", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз", "Два"], "engPhrases": ["One"],
               "rusSounds": ["voice", "voice"], "engSounds": ["voice", "voice"]}}]}]})",
                    "object 'Talk': component 'dialog': \"engPhrases\" has 1 entries, fewer "
                    "than the 2 of \"rusPhrases\""},
        RefusedCase{"DialogWithFewerVoices", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз"], "engPhrases": ["One"], "engSounds": ["voice"]}}]}]})",
                    "object 'Talk': component 'dialog': \"rusSounds\" has 0 entries, fewer "
                    "than the 1 of \"rusPhrases\""},
        RefusedCase{"DialogWithAVoiceThatIsNoClip", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз"], "engPhrases": ["One"], "rusSounds": ["voice"],
               "engSounds": ["voice", ""]}}]}]})",
                    "object 'Talk': component 'dialog': entry 1 of \"engSounds\" is no clip"},
        RefusedCase{"DialogWithoutAZone", R"({"objects": [{"name": "Talk",
            "components": [{"type": "dialog"}]}]})",
                    "object 'Talk': component 'dialog': the dialog's object has no BoxCollider "
                    "for its zone"},
        RefusedCase{"DialogWithoutACloud", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз"], "engPhrases": ["One"], "rusSounds": ["voice"],
               "engSounds": ["voice"]}}]}]})",
                    "object 'Talk': component 'dialog': \"dialogCloud\" is not set"},
        RefusedCase{"DialogWithPersonsButNoMixer", R"({"objects": [{"name": "Granny"},
            {"name": "Talk", "components": [{"type": "BoxCollider"}, {"type": "dialog",
               "fields": {"persons": [{"object": "Granny"}]}}]}]})",
                    "object 'Talk': component 'dialog': \"mixer\" is not set"},
        RefusedCase{"DialogCloudWithoutCanvas", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз"], "engPhrases": ["One"], "rusSounds": ["voice"],
               "engSounds": ["voice"], "dialogCloud": {"object": "Cloud"}}}]}],
            "templates": [{"name": "Cloud", "components": [{"type": "SpriteRenderer"},
               {"type": "Follow"}]}]})",
                    "object 'Talk': component 'dialog': the cloud template 'Cloud' has no child "
                    "\"Canvas\""},
        RefusedCase{"DialogCloudWhoseTextIsNoText", R"({"objects": [{"name": "Talk",
            "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
               "rusPhrases": ["Раз"], "engPhrases": ["One"], "rusSounds": ["voice"],
               "engSounds": ["voice"], "dialogCloud": {"object": "Cloud"}}}]}],
            "templates": [{"name": "Cloud", "components": [{"type": "SpriteRenderer"},
               {"type": "Follow"}], "children": [{"name": "Canvas", "components": [
               {"type": "RectTransform"}], "children": [{"name": "Text", "components": [
               {"type": "RectTransform"}]}]}]}]})",
                    "object 'Talk': component 'dialog': the cloud template 'Cloud' has no Text "
                    "on \"Canvas/Text\""}),
    testing_support::CaseName{});

// The same components with settings that can work load.
TEST(AcceptedSettingsTest, EndsApartAPoseInRangeAStageToTimeADialogABlinkAndAFixedPartLoad) {
  // This test has no fixture, so it repeats the preparation by hand. The types must be registered
  // before the scene text names them.
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir / "app");
  // The scene below names both clips and the sprite, so a new asset name in its JSON needs a
  // matching line here.
  testing_support::AddClip(world, "voice", 1.0f);
  testing_support::AddClip(world, "click", 0.05f);
  world.assets().Add("bowl", std::make_shared<engine::Sprite>());
  // Several values sit right at a limit. The stair ends are at x 3 and 3.001, so nearly equal is
  // still apart. curPos 1 and curStage 1 are the last valid indexes of two entries. randomizeSince
  // 2 equals the number of sprites, which is allowed, and blinkTime 0.001 is just above zero.
  // engPhrases holds two entries against one in rusPhrases: a longer list is accepted, only a
  // shorter one is refused. The cloud template carries what the dialog rows above find missing, a
  // Canvas child and under it a Text object with a Text component.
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
      {"name": "Talk", "components": [{"type": "BoxCollider"}, {"type": "dialog", "fields": {
         "persons": [{"object": "Top"}], "mixer": "GameMixer",
         "rusPhrases": ["Раз"], "engPhrases": ["One", "Two"], "rusSounds": ["voice"],
         "engSounds": ["voice"], "dialogCloud": {"object": "Cloud"}}}]},
      {"name": "Vault", "components": [{"type": "Safe", "fields": {
         "blinkTime": 0.001, "buttons": ["click"]}}], "children": [
         {"name": "Canvas", "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]},
      {"name": "Bowls", "components": [{"type": "Soup", "fields": {
         "randomizeSince": 2, "sprites": ["bowl", "bowl"]}}]}],
      "templates": [{"name": "Cloud", "components": [{"type": "SpriteRenderer"},
         {"type": "Follow"}], "children": [{"name": "Canvas", "scale": [0.01, 0.01, 1],
         "components": [{"type": "RectTransform"}], "children": [{"name": "Text",
         "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})",
                                "Good.json"),
            std::nullopt);
}

}  // namespace
