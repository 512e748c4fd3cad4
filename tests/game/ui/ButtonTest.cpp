/*
 * Drives a menu button with pointer events and direct calls and checks what follows: sprites,
 * sounds, click actions, settings, language, links and scene loads. SetUp loads a small menu from
 * text, in which a Recorder keeps the actions it receives as strings. A press only starts a wait,
 * so tests step frames before they look for actions. That wait ignores the scale of the game
 * clock, while the loading of a scene follows it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/services/Application.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameManager.h"
#include "game/ui/Button.h"
#include "game/ui/MoveTo.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::InputEvent;
using game::Button;
using game::GameManager;
using game::Language;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// A menu with a game manager, a sound system, a log of clicks and one button "Play" in the
// middle of a screen-space canvas.
constexpr const char* kMenu = R"({
  "objects": [
    {"name": "GameManager", "components": [{"type": "GameManager",
        "fields": {"mixer": "GameMixer", "soundsCurve": [[0, 0], [1, 1]]}}]},
    {"name": "Sound", "components": [{"type": "AudioSystem",
        "fields": {"mixer": "GameMixer", "clips": [CLIPS]}}]},
    {"name": "Clicks", "components": [{"type": "Recorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "children": [
        {"name": "Play", "position": [480, 270, 0], "components": [
          {"type": "RectTransform", "fields": {"size": [200, 80]}},
          {"type": "Image", "fields": {"sprite": "def"}},
          {"type": "Button", "fields": {
              "def": "def", "onEnter": "enter", "onDown": "down", "latency": 0.1,
              "loadingScreen": {"object": "Loading"},
              "onClick": [{"target": "Clicks", "component": "Recorder", "op": "Ping"}],
              "onFirstLaunch": [{"target": "Clicks", "component": "Recorder", "op": "Say",
                                 "arg": "first"}]}}]}]}]},
    {"name": "Stray", "components": [{"type": "Button"}]}
  ],
  "templates": [{"name": "Loading", "components": [{"type": "Image"}]}]
})";

// Each test has its own world, so settings changed through the game manager don't carry over to
// the next test. The raw pointers belong to the menu scene and must not be used after a scene load
// has replaced it.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    testing_support::UseContent(world);  // the scene loads go to the real main menu
    // Builds a quoted, comma-separated list for the scene text, with no comma before the first
    // name.
    std::string clips;
    for (const auto& clip : testing_support::AddSoundClips(world, "fx", 0.05f)) {
      clips += fmt::format("{}\"{}\"", clips.empty() ? "" : ", ", clip.name);
    }
    // These are the sprite names the menu text refers to, so they are registered before it is
    // loaded.
    for (const char* name : {"def", "enter", "down"}) {
      world.assets().Add<engine::Sprite>(name, std::make_shared<engine::Sprite>());
    }
    std::string menu = kMenu;
    // The 5 is the length of the marker CLIPS, which occurs once in the menu text.
    menu.replace(menu.find("CLIPS"), 5, clips);
    ASSERT_EQ(world.LoadSceneText("Menu", menu, "menu scene"), std::nullopt);
    world.Frame(0.02f);
    ASSERT_TRUE(GameManager::instance(world));
    button = world.Find("Canvas")->FindChild("Panel/Play")->GetComponent<Button>();
    clicks = world.Find("Clicks")->GetComponent<Recorder>();
    // Drops whatever started while the menu was loading, so the tests see just their own sounds.
    audio().ClearSoundStarts();
  }

  engine::Audio& audio() { return world.Service<engine::Audio>(); }
  engine::Input& input() { return world.Service<engine::Input>(); }
  GameManager& manager() { return *GameManager::instance(world); }

  // The numbered effects started since the last call.
  std::vector<std::string> TakeSounds() {
    // The names are copied out before the log is cleared, so a second call in a row gives an empty
    // list.
    std::vector<std::string> names;
    for (const auto& start : audio().soundStarts()) names.push_back(start.clip);
    audio().ClearSoundStarts();
    return names;
  }
  // An image without a sprite gives an empty string, which differs from the three sprite names
  // used here.
  std::string Shown() const { return button->sp->sprite.get() ? button->sp->sprite.name : ""; }
  void Pointer(InputEvent event) {
    // The event is only queued here; the frame that follows delivers it, so each call also moves
    // time on by 0.02 s.
    input().Push(std::move(event));
    world.Frame(0.02f);
  }

  testing_support::TempDir dir;
  engine::World world;
  Button* button = nullptr;
  Recorder* clicks = nullptr;
};

TEST_F(ButtonTest, AwakeFindsTheOwnImage) {
  ASSERT_TRUE(button->sp);
  EXPECT_EQ(&button->sp->gameObject(), &button->gameObject());
  // This button has no Image beside it, and its reference stays empty.
  EXPECT_FALSE(world.Find("Stray")->GetComponent<Button>()->sp);
}

TEST_F(ButtonTest, RealPointerSwapsSpritesPlaysSoundsAndActsAfterTheLatency) {
  // The middle of the Play button, as placed in the menu text.
  const glm::vec2 centre{480.0f, 270.0f};
  Pointer(InputEvent::PointerMove(centre));
  EXPECT_EQ(Shown(), "enter");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"fx11"});

  Pointer(InputEvent::PointerDown(centre));
  EXPECT_EQ(Shown(), "down");
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"fx12"});
  // Three more frames are still short of the latency of 0.1 s.
  Step(world, 3);
  EXPECT_TRUE(clicks->calls.empty());

  Pointer(InputEvent::PointerUp(centre));  // 0.08 s after the press
  EXPECT_EQ(Shown(), "enter");
  EXPECT_TRUE(clicks->calls.empty());  // the action waits for the latency, not the release
  // Two more frames bring the wait to 0.12 s. The click list runs before the first-launch list,
  // which gives the order of the two entries.
  Step(world, 2);
  EXPECT_EQ(clicks->calls, (std::vector<std::string>{"Ping", "Say first"}));

  Pointer(InputEvent::PointerMove({10.0f, 10.0f}));
  EXPECT_EQ(Shown(), "def");
  // Covers everything since the press: neither the release, the action nor leaving the button
  // starts a sound.
  EXPECT_TRUE(TakeSounds().empty());
  Step(world, 20);
  EXPECT_EQ(clicks->calls.size(), 2u);  // one press, one action
}

TEST_F(ButtonTest, APressActsEvenIfThePointerLeavesAndWhileTheClockStands) {
  // The same counts hold at scale 0, so the latency runs on real time and a paused game's menu
  // still reacts.
  for (const float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    clicks->calls.clear();
    world.clock().timeScale = timeScale;
    button->OnPointerEnter();
    button->OnPointerDown();
    // Leaving resets the sprite at once but does not cancel the waiting action.
    button->OnPointerExit();
    EXPECT_EQ(Shown(), "def");
    // Four frames are 0.08 s, below the latency of 0.1 s; six are 0.12 s, above it.
    Step(world, 4);
    EXPECT_TRUE(clicks->calls.empty());
    Step(world, 2);
    EXPECT_EQ(clicks->calls, (std::vector<std::string>{"Ping", "Say first"}));
  }
}

TEST_F(ButtonTest, TheFirstLaunchListRunsOnlyWhileTheFlagIsSet) {
  struct Case {
    bool firstLaunch;
    std::vector<std::string> calls;
  };
  // A press leaves the flag as it is, so each row sets it anew.
  for (const Case& c : {Case{true, {"Ping", "Say first"}}, Case{false, {"Ping"}}}) {
    SCOPED_TRACE(c.firstLaunch);
    clicks->calls.clear();
    manager().firstLaunch = c.firstLaunch;
    button->OnPointerDown();
    Step(world, 6);
    EXPECT_EQ(clicks->calls, c.calls);
  }
}

TEST_F(ButtonTest, DisablingShowsTheNormalSprite) {
  button->OnPointerDown();
  EXPECT_EQ(Shown(), "down");
  // Disabled in the middle of a press, with no exit event to reset the sprite.
  button->gameObject().SetActive(false);
  EXPECT_EQ(Shown(), "def");
}

TEST_F(ButtonTest, AddValueStepsOneSettingAndClampsAllOfThem) {
  struct Case {
    int category;
    std::int32_t GameManager::Data::*field;
    std::int32_t start;
    std::int32_t step;
    std::int32_t expected;
  };
  // Volumes stop at 0 and 10, the font size at 50 and 75: 72 + 5 = 77 becomes 75, and 50 − 5 = 45
  // becomes 50. The voice row stays in range, 4 + 2 = 6, to show a plain step.
  const Case cases[] = {
      {0, &GameManager::Data::volSFX, 10, 1, 10},    {1, &GameManager::Data::volMusic, 0, -1, 0},
      {2, &GameManager::Data::volVoice, 4, 2, 6},    {3, &GameManager::Data::fontSize, 72, 5, 75},
      {3, &GameManager::Data::fontSize, 50, -5, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("category {} from {} by {}", c.category, c.start, c.step));
    manager().data.*c.field = c.start;
    // The music volume doubles as a probe: 14 must come back as 10 even when another setting is
    // stepped. In the row that steps the music itself it has to keep that row's start value.
    manager().data.volMusic = c.category == 1 ? c.start : 14;  // out of range: CheckData clamps
    button->value = c.step;
    button->AddValue(c.category);
    EXPECT_EQ(manager().data.*c.field, c.expected);
    EXPECT_EQ(manager().data.volMusic, c.category == 1 ? c.expected : 10);
  }
}

TEST_F(ButtonTest, AddValueAppliesTheVolumeToTheMixer) {
  manager().data.volSFX = 4;
  // 4 + 1 = 5 is the middle of the volume range, which the straight curve puts at −25.
  button->value = 1;
  button->AddValue(0);
  EXPECT_FLOAT_EQ(*world.Service<engine::Audio>().mixer().GetFloat("SFX"),
                  -25.0f);  // the menu's straight curve
}

TEST_F(ButtonTest, AddValueOfAnotherCategoryChangesAndAppliesNothing) {
  GameManager::Data& data = manager().data;
  data.volSFX = 14;  // CheckData would clamp it
  data.fontSize = 60;
  const float music = *world.Service<engine::Audio>().mixer().GetFloat("Music");
  button->value = 3;
  // 4 and −1 lie just outside the known categories 0 to 3. Such a call returns without even the
  // clamping, so the 14 survives.
  for (const int category : {4, -1}) button->AddValue(category);
  EXPECT_EQ(data.volSFX, 14);
  EXPECT_EQ(data.fontSize, 60);
  EXPECT_EQ(data.volMusic, 5);
  EXPECT_EQ(data.volVoice, 5);
  EXPECT_FLOAT_EQ(*world.Service<engine::Audio>().mixer().GetFloat("Music"), music);
}

TEST_F(ButtonTest, LanguageOperationsCycleTheSavedLanguage) {
  struct Case {
    const char* op;
    void (Button::*call)();
    Language from;
    Language to;
  };
  // ChangeLang switches between RU and EN and also lands on one of them from another language: DE
  // gives EN, IT gives RU. NextLang and PrevLang walk the whole list and wrap around, with EN as
  // its first entry and CS as its last.
  const Case cases[] = {
      {"ChangeLang", &Button::ChangeLang, Language::RU, Language::EN},
      {"ChangeLang", &Button::ChangeLang, Language::EN, Language::RU},
      {"ChangeLang", &Button::ChangeLang, Language::DE, Language::EN},
      {"ChangeLang", &Button::ChangeLang, Language::IT, Language::RU},
      {"NextLang", &Button::NextLang, Language::CS, Language::EN},
      {"NextLang", &Button::NextLang, Language::PL, Language::NL},
      {"PrevLang", &Button::PrevLang, Language::EN, Language::CS},
      {"PrevLang", &Button::PrevLang, Language::RU, Language::EN},
  };
  for (const Case& c : cases) {
    // The operation's name serves the failure message; the call itself goes through the member
    // pointer.
    SCOPED_TRACE(fmt::format("{} from {}", c.op, static_cast<int>(c.from)));
    manager().data.language = c.from;
    (button->*c.call)();
    EXPECT_EQ(manager().data.language, c.to);
  }
}

TEST_F(ButtonTest, OpenUrlPassesOnlyWebAddressesToTheOpener) {
  std::vector<std::string> opened;
  // Replaces the real opener, so no browser starts. The lambda holds a reference to the local
  // list, so it must not be called after this test.
  world.Service<engine::Application>().opener = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  // A refused address never reaches the opener and leaves a line in the log instead.
  button->OpenURL("javascript:alert(1)");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(world.log().Contains("not opening 'javascript:alert(1)'"));
  button->OpenURL("https://example.com");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com"});
}

TEST_F(ButtonTest, ExitQuitsAndResetFirstLaunchClearsTheFlag) {
  manager().firstLaunch = true;
  button->ResetFirstLaunch();
  EXPECT_FALSE(manager().firstLaunch);
  EXPECT_FALSE(world.quitRequested());
  // Exit only raises a request on the world, so the test process goes on and can check it.
  button->Exit();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(ButtonTest, LoadSceneSlidesTheLoadingScreenInAndLoadsOneSecondLater) {
  // A canvas of a 1080-pixel-high screen: 3000 x 1080 / 400 = 8100 per second.
  world.Find("Canvas")->GetComponent<engine::Canvas>()->pixelSize = {1920.0f, 1080.0f};
  manager().data.curScore = 1234;
  // The screen is copied in under this canvas. The Ref turns false when the scene change destroys
  // the canvas, which shows that the old scene is gone.
  const engine::Ref<engine::GameObject> canvas = world.Find("Canvas")->ref();
  button->LoadScene("MainMenu");

  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"fx13"});
  EXPECT_TRUE(world.log().Contains("Tryyyyy"));
  // The score is reset when the load is requested, not when the new scene arrives.
  EXPECT_EQ(manager().data.curScore, 0);
  engine::GameObject* screen = canvas->FindChild("Loading(Clone)");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->transform().localPosition(), glm::vec3(5800.0f, 0.0f, 0.0f));
  EXPECT_EQ(screen->transform().localScale(), glm::vec3(1.0f));
  auto* move = screen->GetComponent<game::MoveTo>();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->direction, game::MoveTo::Direction::Left);
  EXPECT_TRUE(move->isLoadingScreen);

  // After 0.5 s at 8100 per second the screen has covered about 4050 of its 5800 units, so it is
  // still on its way. It needs about 0.72 s in all.
  Step(world, 10, 0.05f);
  EXPECT_LT(screen->transform().localPosition().x, 5800.0f);
  EXPECT_GT(screen->transform().localPosition().x, 0.0f);
  Step(world, 8, 0.05f);  // 0.9 s: centred and waiting
  EXPECT_EQ(screen->transform().localPosition().x, 0.0f);
  EXPECT_TRUE(canvas);
  EXPECT_EQ(world.activeSceneName(), "Menu");

  // 21 steps of 0.05 s make 1.05 s, just past the one-second wait.
  Step(world, 3, 0.05f);
  EXPECT_FALSE(canvas);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
}

TEST_F(ButtonTest, LoadSceneWaitsWhileTheClockStands) {
  const engine::Ref<engine::GameObject> canvas = world.Find("Canvas")->ref();
  button->LoadScene("MainMenu");
  engine::GameObject* screen = canvas->FindChild("Loading(Clone)");
  ASSERT_NE(screen, nullptr);
  world.clock().timeScale = 0.0f;
  // Five seconds of frames at scale 0 move neither the screen nor the wait, unlike the latency of
  // a press.
  Step(world, 100, 0.05f);
  EXPECT_EQ(screen->transform().localPosition().x, 5800.0f);
  EXPECT_EQ(world.activeSceneName(), "Menu");

  world.clock().timeScale = 1.0f;
  // The whole second is still to come: 0.95 s is too early, and two more steps reach 1.05 s.
  Step(world, 19, 0.05f);
  EXPECT_TRUE(canvas);
  Step(world, 2, 0.05f);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
}

TEST_F(ButtonTest, LoadSceneOutsideACanvasFailsBeforeCopyingAnything) {
  Button& stray = *world.Find("Stray")->GetComponent<Button>();
  // With a loading screen set, the missing canvas is all that can stop this button.
  stray.loadingScreen = button->loadingScreen;
  EXPECT_THROW(stray.LoadScene("MainMenu"), std::runtime_error);
  EXPECT_EQ(world.Find("Loading(Clone)"), nullptr);
  EXPECT_FALSE(world.log().Contains("Tryyyyy"));
  // 1.5 s is longer than the wait before a load, so none was left scheduled.
  Step(world, 30, 0.05f);
  EXPECT_EQ(world.activeSceneName(), "Menu");
}

}  // namespace
