#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/core/ClockStop.h"
#include "game/level/Safe.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::Safe;

namespace {

using testing_support::kDt;
constexpr float kFar = -50.0f;

// A sound system with its numbered effects "fx0".."fx13", the player far away, and a safe at
// x = 0 with a 2x2 zone whose opening notes "open" in the journal.
constexpr const char* kScene = R"json({"objects": [
  {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Journal", "components": [{"type": "Recorder"}]},
  {"name": "Player", "position": [-50, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Rigidbody"}]},
  {"name": "Safe", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
    {"type": "SpriteRenderer"},
    {"type": "Safe", "fields": {
      "outline": {"object": "Safe/Outline"}, "buttons": ["click"], "successSound": "opened",
      "success": [{"target": "Journal", "component": "Recorder", "op": "Say", "arg": "open"}]}}],
   "children": [
    {"name": "Outline", "components": [{"type": "SpriteRenderer"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"renderMode": "world"}}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
]})json";

class SafeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::AddClip(world, "click", 0.05f);
    testing_support::AddClip(world, "opened", 0.3f);
    ASSERT_EQ(world.LoadSceneText("Vault", kScene, "Vault.json"), std::nullopt);
    world.Find("Sound")->GetComponent<game::AudioSystem>()->clips =
        testing_support::AddSoundClips(world, "fx");
    safe = world.Find("Safe")->GetComponent<Safe>();
    journal = world.Find("Journal")->GetComponent<testing_support::Recorder>();
    Step();
  }

  // Nothing under test is expected to fail a step.
  void TearDown() override { EXPECT_FALSE(world.log().Contains("error in")); }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // The zone hears the player at the next frame's fixed step.
  void Walk(float x) {
    world.Find("Player")->transform().SetPosition({x, 0.0f, 0.0f});
    Step();
  }
  void Enter() { Walk(0.0f); }
  void Leave() { Walk(kFar); }
  // Each text is typed in a frame of its own.
  void Type(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
      world.Service<engine::Input>().Push(engine::InputEvent::Text(t));
      Step();
    }
  }
  std::size_t Starts(const std::string& clip) {
    const auto& starts = world.Service<engine::Audio>().soundStarts();
    return static_cast<std::size_t>(std::count_if(
        starts.begin(), starts.end(), [&](const engine::SoundStart& s) { return s.clip == clip; }));
  }
  const std::string& Display() const { return safe->text->text; }
  bool CloseUpShown() const {
    const bool sprite = safe->GetComponent<engine::SpriteRenderer>()->enabled();
    const bool canvas = safe->gameObject().FindChild("Canvas")->activeSelf();
    const bool glow = Glow().enabled();
    EXPECT_EQ(sprite, canvas);
    EXPECT_EQ(sprite, glow);
    return sprite;
  }
  engine::SpriteRenderer& Glow() const {
    return *safe->outline->GetComponent<engine::SpriteRenderer>();
  }
  bool ZoneOn() const { return safe->GetComponent<engine::BoxCollider>()->enabled(); }
  int Opened() const {
    return static_cast<int>(std::count(journal->calls.begin(), journal->calls.end(), "Say open"));
  }

  testing_support::TempDir dir;
  engine::World world;
  Safe* safe = nullptr;
  testing_support::Recorder* journal = nullptr;
};

TEST_F(SafeTest, TheCloseUpShowsOnlyWhileThePlayerIsAtTheSafe) {
  EXPECT_FALSE(CloseUpShown());
  EXPECT_FALSE(safe->isInside);
  Enter();
  EXPECT_TRUE(CloseUpShown());
  EXPECT_TRUE(safe->isInside);
  Leave();
  EXPECT_FALSE(CloseUpShown());
  EXPECT_FALSE(safe->isInside);
}

TEST_F(SafeTest, TheRightCodeOpensTheSafeOnceAndRetiresItForGood) {
  Enter();
  Type({"4", "0"});
  EXPECT_EQ(safe->str, "40");
  EXPECT_EQ(Starts("click"), 2u);
  Type({"5"});
  EXPECT_EQ(Starts("click"), 3u);
  EXPECT_EQ(Starts("opened"), 1u);
  EXPECT_EQ(Opened(), 1);
  EXPECT_FALSE(CloseUpShown());
  EXPECT_FALSE(safe->isInside);
  EXPECT_FALSE(ZoneOn());

  // Walking off and back, and typing the code again, wakes nothing.
  Leave();
  Enter();
  Type({"4", "0", "5"});
  Step(60);
  EXPECT_FALSE(CloseUpShown());
  EXPECT_EQ(Starts("click"), 3u);
  EXPECT_EQ(Starts("opened"), 1u);
  EXPECT_EQ(Opened(), 1);
}

TEST_F(SafeTest, AWrongCodeIsShownInRedWithTheRefusalThenClearedAfterThreeQuarters) {
  Enter();
  Type({"1", "2"});
  const float wrongAt = world.clock().time() + kDt;
  Type({"3"});
  EXPECT_EQ(Display(), "123");
  EXPECT_EQ(Glow().color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Starts("fx2"), 1u);
  EXPECT_FALSE(safe->isInside);
  EXPECT_EQ(Opened(), 0);

  // Typed while refused: not taken.
  Type({"4"});
  EXPECT_EQ(safe->str, "123");
  EXPECT_EQ(Starts("click"), 3u);

  // The display keeps the code, with no cursor, until the reset.
  const auto reset = testing_support::StepUntil(
      world, [&] { return safe->str.empty(); }, 2, kDt);
  ASSERT_TRUE(reset);
  EXPECT_NEAR(*reset - wrongAt, 0.75f, kDt + 1e-4f);
  EXPECT_EQ(Glow().color, glm::vec4(1.0f));

  // From the next frame the display is empty but for the cursor, and the player, who never
  // left, is let in again by the re-armed zone.
  Step();
  EXPECT_EQ(Display(), "|");
  EXPECT_TRUE(safe->isInside);
  EXPECT_TRUE(CloseUpShown());
  Type({"4", "0", "5"});
  EXPECT_EQ(Opened(), 1);
}

TEST_F(SafeTest, TheCursorBlinksAfterTheDigitsEveryHalfPeriod) {
  // Binary fractions, so the phases end on exact frames.
  constexpr float kFrame = 1.0f / 64.0f;
  safe->blinkTime = 5.0f * kFrame;
  Enter();
  Type({"7"});
  std::vector<std::string> shown;
  for (int frame = 0; frame < 60; ++frame) {
    shown.push_back(Display());
    testing_support::Step(world, 1, kFrame);
  }
  // Five frames with the cursor, five without, over and over.
  std::vector<std::string> period(5, "7|");
  period.insert(period.end(), 5, "7");
  const auto at = std::search(shown.begin(), shown.end(), period.begin(), period.end());
  ASSERT_NE(at, shown.end()) << ::testing::PrintToString(shown);
  for (auto it = at; it != shown.end(); ++it) {
    EXPECT_EQ(*it, period[static_cast<std::size_t>(it - at) % period.size()]);
  }
}

TEST_F(SafeTest, DigitsStayWhenThePlayerWalksAwayAndTheNextOneCompletesTheCode) {
  Enter();
  Type({"4", "0"});
  Leave();
  EXPECT_FALSE(CloseUpShown());
  Type({"9"});  // away from the safe: ignored
  EXPECT_EQ(safe->str, "40");
  EXPECT_EQ(Starts("click"), 2u);
  Enter();
  EXPECT_TRUE(CloseUpShown());
  EXPECT_EQ(Display().substr(0, 2), "40");
  Type({"5"});
  EXPECT_EQ(Opened(), 1);
}

TEST_F(SafeTest, ComingBackDuringTheRefusalResetsAtOnce) {
  Enter();
  Type({"1", "2", "3"});
  Step(5);
  Leave();
  Step(5);
  ASSERT_EQ(safe->str, "123");
  Enter();
  EXPECT_TRUE(safe->str.empty());
  EXPECT_EQ(Glow().color, glm::vec4(1.0f));
  EXPECT_TRUE(CloseUpShown());
  EXPECT_FALSE(safe->IsInvoking());
  // The re-armed zone lets the player in again at the next step.
  Step();
  EXPECT_TRUE(safe->isInside);
  Type({"4"});
  // Past the moment of the cancelled reset the digit is still there.
  Step(40);
  EXPECT_EQ(safe->str, "4");
}

// A digit typed while the game clock stands (the pause panel over the close-up) is not a try:
// it waits for nothing and is lost, as every other gameplay key then.
TEST_F(SafeTest, DigitsTypedWhileTheClockStandsAreNotTyped) {
  Enter();
  Type({"4"});
  auto* panel = world.CreateObject("Panel")->AddComponent<testing_support::Recorder>();
  game::ClockStop::Of(world).Stop(*panel);
  Type({"0", "5"});
  EXPECT_EQ(safe->str, "4");
  EXPECT_EQ(Starts("click"), 1u);
  game::ClockStop::Of(world).Release(*panel);
  Type({"0", "5"});
  EXPECT_EQ(Opened(), 1);
}

// Typed input that is not exactly one digit: no click, nothing on the display.
struct NotADigitCase : testing_support::NamedCase {
  const char* typed;  // nullptr: the Enter key, which types nothing
};

class SafeNotADigitTest : public SafeTest, public ::testing::WithParamInterface<NotADigitCase> {};

TEST_P(SafeNotADigitTest, ChangesNothing) {
  Enter();
  Type({"4"});
  if (GetParam().typed) {
    Type({GetParam().typed});
  } else {
    world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(engine::Key::Enter));
    Step();
  }
  EXPECT_EQ(safe->str, "4");
  EXPECT_EQ(Starts("click"), 1u);
  Type({"0", "5"});
  EXPECT_EQ(Opened(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeNotADigitTest,
                         ::testing::Values(NotADigitCase{"TwoDigitsInOneFrame", "59"},
                                           NotADigitCase{"ALetter", "a"},
                                           NotADigitCase{"ADigitAndALetter", "5x"},
                                           NotADigitCase{"AFullWidthDigit", "５"},
                                           NotADigitCase{"TheEnterKey", nullptr}),
                         testing_support::CaseName());

}  // namespace
