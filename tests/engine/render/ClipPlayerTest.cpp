/*
 * Loads a small JSON scene with a clip player, plays clips by stepping the world and reads the
 * animated values back from the objects. Errors are checked at three stages. Malformed clips make
 * LoadSceneText return a message, a track whose object or field cannot be used makes Play throw,
 * and a value that does not fit its field during playback stops the clip with a log line. SetUp
 * loads the scene afresh for each test, so changes to clips or objects do not carry over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/ClipPlayer.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::ClipPlayer;
using engine::GameObject;

namespace {

// Root plays "Slide" (Panel's x 0 -> 10, its rotation 0 -> 90 degrees and its own y scale
// 1 -> 3 over 1 s) and "Fade" (Panel's image alpha 1 -> 0 over 0.5 s).
constexpr const char* kScene = R"({"objects": [{"name": "Root", "components": [
  {"type": "ClipPlayer", "fields": {"clips": [
    {"name": "Slide", "length": 1, "tracks": [
      {"path": "Panel", "target": "Transform", "property": "position.x", "curve": [[0, 0], [1, 10]]},
      {"path": "Panel", "target": "Transform", "property": "rotation.z", "curve": [[0, 0], [1, 90]]},
      {"target": "Transform", "property": "scale.y", "curve": [[0, 1], [1, 3]]}]},
    {"name": "Fade", "length": 0.5, "tracks": [
      {"path": "Panel", "target": "Image", "property": "color.w", "curve": [[0, 1], [0.5, 0]]}]}
  ]}}],
  "children": [{"name": "Panel", "position": [0, 2, 0],
                "components": [{"type": "Image", "fields": {"color": [1, 0, 0, 1]}}]}]}]})";

class ClipPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
    const auto error = world.LoadSceneText("Test", kScene, "Test.json");
    // The streamed part is evaluated just on failure, when error holds a message, so the
    // dereference is valid. A fatal failure in SetUp also skips the test body, which would
    // otherwise use null pointers.
    ASSERT_EQ(error, std::nullopt) << *error;
    root = world.Find("Root");
    panel = root->FindChild("Panel");
    player = root->GetComponent<ClipPlayer>();
  }
  // With the default frame of 0.02 s, 50 frames make one second.
  void Step(int frames, float dt = 0.02f) { testing_support::Step(world, frames, dt); }
  float PanelX() const { return panel->transform().localPosition().x; }

  engine::World world;
  // Plain pointers to objects that live in world, looked up by SetUp once the scene has loaded.
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, MovesAChildOverTimeAndStopsAtTheEnd) {
  player->Play("Slide");
  EXPECT_EQ(PanelX(), 0.0f);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(player->IsPlaying("Slide"));
  EXPECT_FALSE(player->IsPlaying("Fade"));
  // 25 frames are 0.5 s, half of Slide: x is halfway to 10, and the y scale is 1 + 2 * 0.5 = 2.
  Step(25);
  EXPECT_NEAR(PanelX(), 5.0f, 1e-4f);
  EXPECT_NEAR(root->transform().localScale().y, 2.0f, 1e-4f);
  EXPECT_EQ(panel->transform().localPosition().y, 2.0f);  // other axes are left alone
  // This passes the end at 1 s by 0.1 s. The values must stop exactly on the last keys, so
  // position and scale are compared without a tolerance.
  Step(30);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(PanelX(), 10.0f);
  EXPECT_EQ(root->transform().localScale().y, 3.0f);
  const glm::quat turned = engine::Transform::ZRotation(90.0f);
  // The dot product of two unit quaternions is 1 when they are equal, so one number checks the
  // whole rotation.
  EXPECT_NEAR(glm::dot(panel->transform().localRotation(), turned), 1.0f, 1e-5f);
  const glm::vec3 moved = panel->transform().localPosition();
  // Moves x away from the clip's last value to see whether further frames would write it back.
  panel->transform().SetLocalPosition({3.0f, moved.y, moved.z});
  Step(5);
  EXPECT_EQ(PanelX(), 3.0f);  // a finished clip no longer holds its values
}

TEST_F(ClipPlayerTest, AnimatesAnImageAlphaAndKeepsItsColour) {
  const auto* image = panel->GetComponent<engine::Image>();
  player->Play("Fade");
  // Ten frames of 0.025 s are 0.25 s, half of Fade, so alpha has dropped from 1 to 0.5.
  Step(10, 0.025f);
  EXPECT_NEAR(image->color.w, 0.5f, 1e-4f);
  EXPECT_EQ(glm::vec3(image->color), glm::vec3(1, 0, 0));
  Step(20, 0.025f);
  EXPECT_EQ(image->color.w, 0.0f);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, StandsStillWhileTimeIsStoppedAndStopKeepsTheValues) {
  world.clock().timeScale = 0.0f;
  player->Play("Slide");
  // At normal speed these 50 frames would play the whole clip; with time stopped it neither moves
  // nor ends.
  Step(50);
  EXPECT_EQ(PanelX(), 0.0f);
  EXPECT_TRUE(player->isPlaying());
  world.clock().timeScale = 1.0f;
  // Play resumes from the start of the clip, so 0.2 s brings x to 2.
  Step(10);
  EXPECT_NEAR(PanelX(), 2.0f, 1e-4f);
  player->Stop();
  // After Stop, x must stay at 2, neither returning to 0 nor jumping to the last key at 10.
  Step(10);
  EXPECT_NEAR(PanelX(), 2.0f, 1e-4f);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, EventListsPlayAndStopItByName) {
  const engine::TypeInfo& type = player->type();
  type.FindOperation("Play")->call(*player, engine::Value("Fade"));
  EXPECT_TRUE(player->IsPlaying("Fade"));
  // Operations are called with a Value; Stop needs no argument and gets an empty one.
  type.FindOperation("Stop")->call(*player, engine::Value());
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, AnUnknownTargetOrPropertyIsASceneError) {
  // clip is pasted into the scene's clips array as it stands, which lets the last case hold two
  // clips with the same name. error is a part of the message that must appear.
  struct Case {
    const char* clip;
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Transfrom", "property": "position.x",
          "curve": []}]})",
       "unknown target 'Transfrom'"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Transform", "property": "position.w",
          "curve": []}]})",
       "unknown Transform property 'position.w'"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Transform", "property": "rotation.x",
          "curve": []}]})",
       "unknown Transform property 'rotation.x'"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Image", "property": "colour.w",
          "curve": []}]})",
       "Image has no field 'colour'"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Image", "property": "color.alpha",
          "curve": []}]})",
       "unknown element in 'color.alpha'"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Image", "property": "color.w"}]})",
       "a track needs"},
      {R"({"name": "A", "length": 1, "tracks": [{"target": "Image", "property": "color.w",
          "curve": [[0]]}]})",
       "curve of 'color.w'"},
      {R"({"name": "A", "length": -1})", "length of clip 'A'"},
      {R"({"name": "A", "length": 1, "loop": true})", "unknown key 'loop'"},
      {R"({"name": "A", "length": 1}, {"name": "A", "length": 2})", "clip 'A' is declared twice"},
  };
  for (const Case& c : cases) {
    // Each case loads into its own world, so a failed load cannot affect the next case.
    engine::World fresh;
    const std::string scene = std::string(R"({"objects": [{"name": "R", "components": [
        {"type": "ClipPlayer", "fields": {"clips": [)") +
                              c.clip + "]}}]}]}";
    const auto error = fresh.LoadSceneText("Bad", scene, "Bad.json");
    ASSERT_TRUE(error) << c.clip;
    EXPECT_NE(error->find(c.error), std::string::npos) << *error;
    // The message must also name the field that was being read, whatever is wrong inside it.
    EXPECT_NE(error->find("clips"), std::string::npos) << *error;
  }
}

TEST_F(ClipPlayerTest, PlayRefusesWhatItCannotFindAndKeepsTheClipItHad) {
  // These tracks are put straight into the player's clips without passing through the scene
  // loader, so Play itself must refuse them.
  struct Case {
    engine::ClipTrack track;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{"Nope", "Transform", "position.x", {}}, "no child 'Nope'"},
      {{"", "Image", "color.w", {}}, "'Root' has no Image"},
      {{"Panel", "Image", "sprite", {}}, "Image.sprite is not a number"},
      {{"Panel", "Image", "raycastTarget", {}}, "Image.raycastTarget is not a number"},
      {{"Panel", "Image", "fillAmount.x", {}}, "Image.fillAmount.x is not a number"},
      {{"Panel", "Transform", "scale.q", {}}, "unknown Transform property"},
  };
  // Slide must still be playing after each refusal, so Play may not give up the current clip
  // before the new one has proved usable.
  player->Play("Slide");
  for (const Case& c : cases) {
    player->clips.push_back({"Broken", 1.0f, {c.track}});
    try {
      player->Play("Broken");
      // ADD_FAILURE records the failure and carries on, so the broken clip is still removed below.
      ADD_FAILURE() << "played " << c.track.property;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("clip 'Broken' on 'Root' track 0"), std::string::npos)
          << e.what();
    }
    // The cases share the name 'Broken', so the clip is removed before the next case adds its own.
    player->clips.pop_back();
    EXPECT_TRUE(player->IsPlaying("Slide"));
  }
  EXPECT_THROW(player->Play("Missing"), std::invalid_argument);
}

TEST_F(ClipPlayerTest, AFractionForAWholeNumberFieldStopsTheClipWithALogLine) {
  panel->AddComponent<engine::Text>();
  // fontSize takes whole numbers. The curve starts at 14, which fits, so Play accepts the clip;
  // the following frames give values between 14 and 15, which do not fit. The clip must then stop
  // with a log line, and the error must not escape from the frame.
  player->clips.push_back(
      {"Grow", 1.0f, {{"Panel", "Text", "fontSize", engine::Curve::Linear(14.0f, 15.0f)}}});
  player->Play("Grow");
  Step(2);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(world.log().Contains("clip 'Grow' stopped"));
}

}  // namespace
