/*
 * Plays the end of a lost level and checks what it does to the characters, the player, the menu
 * and a running conversation. The fixture loads a miniature level from JSON and steps one frame;
 * each test then brings a character or conversation into action, calls the manager's GameOver by
 * name and steps one more second. Results are read from animator parameters, component state and
 * the log. Each test first asserts that the walk or talk was really under way, since otherwise its
 * end would prove nothing.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/audio/AudioSystem.h"
#include "game/characters/NPCController.h"
#include "game/core/GameManager.h"
#include "game/dialogue/dialog.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CallByName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;

namespace {

// An eighth of a second is exact in binary, so 8 frames add up to exactly one second.
constexpr float kDt = 0.125f;

// A lost level in miniature: the manager, the sound system, the camera's effect, the HUD and
// "Player" at x = 1, with characters around it. "Left", "Right" and "Level" are enemies on
// either side of the player and level with it; "Left" walks towards "Far". "Bystander" is no
// enemy, "Asleep" is an enemy switched off, and "Rat" an enemy that is no walking character.
// "Talk" is a conversation of the player's, out of its way at x = 30.
constexpr const char* kLevel = R"json({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Main Camera", "components": [{"type": "Camera"},
                                         {"type": "ClipPlayer", "fields": {"clips": [{"name": "Wasted", "length": 1}]}},
                                         {"type": "PostProcessingAnimation"}]},
  {"name": "HUD", "components": [{"type": "PauseMenu"}], "children": [
    {"name": "Gut", "components": [{"type": "Image"}], "children": [{"name": "Gut_full", "components": [{"type": "Image"}]}]},
    {"name": "Clock", "components": [{"type": "Image"}], "children": [{"name": "Clock_full", "components": [{"type": "Image"}]}]},
    {"name": "Stats", "active": false},
    {"name": "Panel", "active": false, "children": [{"name": "======SETTINGS======"}]}]},
  {"name": "Player", "tag": "Player", "position": [1, 0, 0], "components": [
    {"type": "Animator"}, {"type": "BoxCollider"}, {"type": "Rigidbody"},
    {"type": "PlayerController", "enabled": false, "fields": {"animator": {"object": "Player", "component": "Animator"}}}]},
  {"name": "Far", "position": [-20, 0, 0]},
  {"name": "Left", "tag": "enemy", "position": [-3, 0, 0], "components": [
    {"type": "Animator"}, {"type": "NPCController", "fields": {"walkSpeed": 1, "points": [{"object": "Far"}]}}]},
  {"name": "Right", "tag": "enemy", "position": [4, 2, 0], "components": [
    {"type": "Animator"}, {"type": "NPCController"}]},
  {"name": "Level", "tag": "enemy", "position": [1, 3, 0], "components": [
    {"type": "Animator"}, {"type": "NPCController"}]},
  {"name": "Bystander", "position": [6, 0, 0], "components": [
    {"type": "Animator"}, {"type": "NPCController"}]},
  {"name": "Asleep", "tag": "enemy", "active": false, "position": [6, 0, 0], "components": [
    {"type": "Animator"}, {"type": "NPCController"}]},
  {"name": "Rat", "tag": "enemy", "position": [8, 0, 0], "components": [{"type": "Animator"}]},
  {"name": "Talk", "position": [30, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 4]}},
    {"type": "dialog", "fields": {"persons": [{"object": "Player"}], "mixer": "GameMixer",
                                  "dialogCloud": {"object": "Cloud"}}}]}
], "templates": [
  {"name": "Cloud", "components": [{"type": "SpriteRenderer"}, {"type": "Follow"}], "children": [
    {"name": "Canvas", "scale": [0.01, 0.01, 1], "components": [{"type": "RectTransform"}], "children": [
      {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
]})json";

// Gives each test a fresh world and folder, with lookups by name that fit this level's flat
// layout.
class GameManagerGameOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // Both data folders point into the temporary directory, so anything the game stores goes
    // there.
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    ASSERT_EQ(world.LoadSceneText("Level1", kLevel, "Level1.json"), std::nullopt);
    // The level text gives the sound system no clips, so they are put in before the first frame
    // runs.
    world.Find("Sound")->GetComponent<game::AudioSystem>()->clips =
        testing_support::AddSoundClips(world, "beep");
    world.Frame(kDt);
  }

  // Finds switched-off objects too.
  GameObject* Object(const std::string& name) const {
    // Looks at the top level only, so children such as "Gut" or "Panel" are not found and give
    // null.
    for (const auto& root : world.roots()) {
      if (root->name() == name) return root.get();
    }
    return nullptr;
  }
  // Dereferences without a check: the name must be a top-level object that has an Animator.
  engine::Animator& AnimatorOf(const std::string& name) const {
    return *Object(name)->GetComponent<engine::Animator>();
  }
  // The same condition holds here with an NPCController, which "Player" and "Rat" do not have.
  game::NPCController& CharacterOf(const std::string& name) const {
    return *Object(name)->GetComponent<game::NPCController>();
  }

  // Declared before the world so that it is destroyed after it; the folder still exists while the
  // world shuts down.
  testing_support::TempDir dir;
  engine::World world;
};

// Every enemy stops and turns to the player, then the rest of the level end goes on.
TEST_F(GameManagerGameOverTest, TheEnemiesStopAndTurnTowardsThePlayer) {
  // Point 0 is "Far" at x = -20, so the character walks left, away from the player.
  CharacterOf("Left").FollowPoint(0);
  world.Frame(kDt);
  // Confirms that a walk is in progress, so that the empty curLeg checked later means it was
  // broken off.
  ASSERT_TRUE(CharacterOf("Left").curLeg);
  // Taken after the last frame before the level ends, so the exact comparison below allows not
  // even one more step of walking.
  const glm::vec3 leftAt = Object("Left")->transform().position();

  testing_support::CallByName(game::GameManager::Get(world), "GameOver");
  // Eight frames of 0.125 make one second, in which the level end plays out.
  for (int i = 0; i < 8; ++i) world.Frame(kDt);

  EXPECT_FALSE(CharacterOf("Left").curLeg);
  EXPECT_EQ(Object("Left")->transform().position(), leftAt);
  EXPECT_EQ(AnimatorOf("Left").GetFloat("speed"), 0.0f);
  // Names both triggers for each enemy, so that setting the two together fails as well.
  struct Expected {
    const char* name;
    const char* turn;
    const char* notTurn;
  };
  // The side is decided by x alone, with the player at 1. "Left" at -3 turns right and "Right" at
  // 4 turns left, although it also stands 2 higher. "Level" shares x = 1, and such a tie goes to
  // the right.
  for (const Expected& e :
       {Expected{"Left", "turnRight", "turnLeft"}, Expected{"Right", "turnLeft", "turnRight"},
        Expected{"Level", "turnRight", "turnLeft"}}) {
    EXPECT_TRUE(AnimatorOf(e.name).GetBool("gameOver")) << e.name;
    EXPECT_TRUE(AnimatorOf(e.name).GetTrigger(e.turn)) << e.name;
    EXPECT_FALSE(AnimatorOf(e.name).GetTrigger(e.notTurn)) << e.name;
  }
  // Each of these three misses a different condition: the enemy tag, being active, or the
  // NPCController. "Asleep" can be read here because Object does not skip inactive objects.
  for (const char* untouched : {"Bystander", "Asleep", "Rat"}) {
    EXPECT_FALSE(AnimatorOf(untouched).GetBool("gameOver")) << untouched;
    EXPECT_FALSE(AnimatorOf(untouched).GetTrigger("turnLeft")) << untouched;
    EXPECT_FALSE(AnimatorOf(untouched).GetTrigger("turnRight")) << untouched;
  }
  EXPECT_TRUE(AnimatorOf("Player").GetBool("gameOver"));
  // The menu reaches its game-over state too, so the sequence carried on past the enemies.
  EXPECT_EQ(world.FindObjectOfType<game::PauseMenu>()->state, game::PauseMenu::FlowState::GameOver);
  // The streamed log entry is evaluated only when the check fails, and then the log has at least
  // one entry.
  EXPECT_FALSE(world.log().Contains("error")) << world.log().recent().back();
}

// A conversation under way ends with its cloud, and its zone stays off so none starts again.
TEST_F(GameManagerGameOverTest, ConversationsFallSilent) {
  auto* talk = Object("Talk")->GetComponent<game::dialog>();
  // At 5 seconds the line outlasts the test's 10 frames, 1.25 seconds in all, so the talk cannot
  // finish by itself and only the game over can end it.
  const auto line = testing_support::AddClip(world, "line", 5.0f);
  talk->rusPhrases = {"Раз", "Два"};
  // Both languages get the same phrases and sounds, so the result does not depend on which one is
  // chosen.
  talk->engPhrases = talk->rusPhrases;
  talk->rusSounds = {line, line};
  talk->engSounds = talk->rusSounds;
  // Puts the player right on "Talk", whose box is 4 units wide, to set the conversation off.
  Object("Player")->transform().SetPosition({30.0f, 0.0f, 0.0f});
  // Two frames are enough for the contact to start the talk, as the assertions below confirm.
  for (int i = 0; i < 2; ++i) world.Frame(kDt);
  ASSERT_TRUE(talk->curCloud);
  ASSERT_EQ(AnimatorOf("Player").GetFloat("isTalking"), 1.0f);

  testing_support::CallByName(game::GameManager::Get(world), "GameOver");
  for (int i = 0; i < 8; ++i) world.Frame(kDt);

  EXPECT_FALSE(talk->curCloud);
  // The cloud object itself must be gone from the scene, not merely let go of by the conversation.
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
  // The player's talking pose is reset as well; it was 1 before the level ended.
  EXPECT_EQ(AnimatorOf("Player").GetFloat("isTalking"), 0.0f);
  // The player is still standing in the zone, so with the collider left on, the contact could set
  // off the talk again.
  EXPECT_FALSE(talk->GetComponent<engine::BoxCollider>()->enabled());
  // Two phrases were given and the index stands at 1, so the conversation was cut short and did
  // not run through to its end.
  EXPECT_EQ(talk->curPhrase, 1);
  EXPECT_FALSE(world.log().Contains("error")) << world.log().recent().back();
}

}  // namespace
