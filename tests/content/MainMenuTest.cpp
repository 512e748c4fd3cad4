// The main menu as a player meets it: the level choice with each level's figures from the
// record, the settings page and its controls, and the keyboard's way through the pages.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Screen.h"
#include "engine/render/Text.h"
#include "engine/services/AdBridge.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiFrame.h"
#include "game/core/GameManager.h"
#include "game/ui/Button.h"
#include "tests/support/CaseName.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::InputEvent;
using engine::Key;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// A scene with no objects is enough for a level here: the tests ask only whether the scene's file
// exists and whether it became the active scene.
constexpr const char* kEmptyScene = R"({"objects": []})";

// The shipped menu beside a stand-in Level1 (Level2 and Level3 are still to come).
class MainMenuTest : public ::testing::Test {
 protected:
  // Builds a content folder of its own out of the shipped menu scene, the shipped prefabs and an
  // empty Level1, so that a test can add levels while it runs.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(data.path(), data.path());
    testing_support::UseContent(world);
    fs::create_directories(content / "scenes");
    // The scene is copied into a real folder, while the prefabs are only linked. AddScene writes
    // beside this copy, and through a linked scenes folder it would write into the shipped
    // content.
    fs::copy_file(GUTRUN_CONTENT_DIR "/scenes/MainMenu.json", content / "scenes/MainMenu.json");
    fs::create_directory_symlink(GUTRUN_CONTENT_DIR "/prefabs", content / "prefabs");
    AddScene("Level1");
    // Scenes are looked up in the temporary folder from here on. It holds only MainMenu and
    // Level1, which is what leaves the cards of Level2 and Level3 locked.
    world.SetSceneFolder(content / "scenes");
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
    testing_support::Step(world, 2, kDt);
  }

  void AddScene(const std::string& name) {
    testing_support::WriteBytes(content / "scenes" / (name + ".json"), kEmptyScene);
  }
  game::GameManager::Data& Record() { return game::GameManager::Get(world).data; }
  engine::Input& input() { return world.Service<engine::Input>(); }

  // The press and the release each get a frame of their own, so the menu sees the key held for one
  // frame before it goes up.
  void Tap(Key key) {
    input().Push(InputEvent::KeyDown(key));
    world.Frame(kDt);
    input().Push(InputEvent::KeyUp(key));
    world.Frame(kDt);
  }
  // The first-launch card waits for a key, then gives way to the title page.
  void PastTheStartCard() {
    Tap(Key::Space);
    ASSERT_TRUE(testing_support::StepUntil(
        world, [&] { return Shown("Title"); }, 3.0, kDt));
  }

  // Must reach hidden elements too, since Shown asks about pages that are closed. A wrong path
  // throws with its name, which fails the test with a readable message where a null pointer would
  // crash it.
  GameObject& At(const std::string& path) const {
    GameObject* object = world.Find("Canvas")->FindChild(path);
    if (!object) throw std::runtime_error("no Canvas/" + path);
    return *object;
  }
  // An element counts as shown only if its parents are active as well, so whatever lies on a
  // closed page reads as hidden.
  bool Shown(const std::string& path) const { return At(path).activeInHierarchy(); }
  const std::string& TextAt(const std::string& path) const {
    return At(path).GetComponent<engine::Text>()->text;
  }

  // A click at the middle of an element, on the pointer's screen (half the canvas's units),
  // then time for the button's action.
  void Click(const std::string& path) {
    engine::UiFrame frame;
    const float aspect = world.Service<engine::Screen>().mapping().aspect();
    ASSERT_TRUE(engine::FrameOnCanvas(At(path), aspect, frame)) << path;
    const engine::UiRect rect = frame.OnCanvas();
    // Half of min + max is the middle in canvas units, and half of that again is the pointer's
    // position. A button from x = 800 to 1120 gives 1920 * 0.25 = 480, for a middle of 960 on the
    // canvas.
    const glm::vec2 at = (rect.min + rect.max) * 0.25f;
    input().Push(InputEvent::PointerMove(at));
    input().Push(InputEvent::PointerDown(at));
    world.Frame(kDt);
    input().Push(InputEvent::PointerUp(at));
    // Twelve frames are 0.2 s of play. A test that clicks repeatedly moves the world on by 13
    // frames with each click.
    testing_support::Step(world, 12, kDt);
  }

  // Both folders are declared before the world, so they are destroyed after it and still exist
  // while it is torn down.
  testing_support::TempDir data, content;
  engine::World world;
};

// The record is filled in before the level page is opened, and the card must then show it: 83.5 s
// reads as 01:23:50 (minutes, seconds, hundredths), and three true goals out of five read as 3/5.
TEST_F(MainMenuTest, TheLevelCardsShowTheRecordsFiguresAndTheLevelsToCome) {
  game::GameManager::Data& d = Record();
  d.firstTime = 83.5f;
  d.firstScore = 52340;
  d.firstGoals = {true, true, false, true, false};
  d.firstKey = true;
  PastTheStartCard();
  Click("Title/PlayB");
  ASSERT_TRUE(Shown("Levels"));
  EXPECT_FALSE(Shown("Title"));
  const std::string figures = "Levels/Card1/Figures/";
  EXPECT_TRUE(Shown(figures + "Results"));
  EXPECT_FALSE(Shown(figures + "Dashes"));
  EXPECT_EQ(TextAt(figures + "Results/Time"), "01:23:50");
  EXPECT_EQ(TextAt(figures + "Results/Score"), "52340");
  EXPECT_EQ(TextAt(figures + "Results/Goals"), "3/5");
  const auto* medal = At(figures + "Results/Medal").GetComponent<engine::Image>();
  EXPECT_TRUE(medal->enabled());
  EXPECT_EQ(medal->sprite.name, "medal_icon_silver");
  EXPECT_TRUE(At(figures + "Results/Key").GetComponent<engine::Image>()->enabled());
  EXPECT_FALSE(Shown("Levels/Card1/Lock"));
  for (const char* card : {"Levels/Card2", "Levels/Card3"}) {
    EXPECT_TRUE(Shown(std::string(card) + "/Lock")) << card;
    EXPECT_FALSE(Shown(std::string(card) + "/Figures")) << card;
    // The button component itself has to be off. A lock drawn over a working button would still
    // let the level be chosen.
    EXPECT_FALSE(At(card).GetComponent<game::Button>()->enabled()) << card;
  }
  EXPECT_FALSE(world.log().Contains("error in"));
}

// The record is left as a new save has it, so the card swaps its whole Results group for five
// dashes while the labels beside them stay.
TEST_F(MainMenuTest, ALevelNeverFinishedShowsDashes) {
  PastTheStartCard();
  Click("Title/PlayB");
  const std::string figures = "Levels/Card1/Figures/";
  EXPECT_FALSE(Shown(figures + "Results"));
  ASSERT_TRUE(Shown(figures + "Dashes"));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(TextAt(figures + "Dashes/Dash" + std::to_string(i)), "—") << i;
  }
  EXPECT_TRUE(At(figures + "Label0").GetComponent<engine::Text>()->text == "Time");
}

TEST_F(MainMenuTest, ALockedCardIsNotPressableAndAnOpenOneLoadsItsLevel) {
  PastTheStartCard();
  Click("Title/PlayB");
  Click("Levels/Card2");
  // Another 1.5 s pass before the check, so that a load started by mistake would have had time to
  // show itself.
  testing_support::Step(world, 90, kDt);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
  EXPECT_EQ(world.Find("LoadingScreen(Clone)"), nullptr);

  Click("Levels/Card1");
  // The loading screen has to be there as soon as the click is over, before the scene changes. It
  // is therefore checked before the wait for Level1, which replaces the menu.
  EXPECT_NE(world.Find("LoadingScreen(Clone)"), nullptr);
  EXPECT_TRUE(testing_support::StepUntil(
      world, [&] { return world.activeSceneName() == "Level1"; }, 2.0, kDt));
}

TEST_F(MainMenuTest, ACardOpensByItselfOnceItsSceneIsAdded) {
  PastTheStartCard();
  Click("Title/PlayB");
  ASSERT_TRUE(Shown("Levels/Card2/Lock"));
  // The file appears while the menu is running. The test then leaves the level page and opens it
  // again without reloading the menu scene, and the card must be open, with dashes because Level2
  // has no result yet.
  AddScene("Level2");
  Click("Levels/BackB");
  ASSERT_TRUE(Shown("Title"));
  Click("Title/PlayB");
  EXPECT_FALSE(Shown("Levels/Card2/Lock"));
  EXPECT_TRUE(Shown("Levels/Card2/Figures/Dashes"));
  EXPECT_TRUE(At("Levels/Card2").GetComponent<game::Button>()->enabled());
}

// One click on a settings control: the button below Settings, the record's field it changes, the
// value expected there afterwards and the text expected on the page.
struct ControlCase : testing_support::NamedCase {
  const char* button;
  const char* field;
  int after;
  const char* value;  // the element that shows it, below Settings/Texts
  const char* shown;
};

class MainMenuSettings : public MainMenuTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  // Reads a field of the record as a number. The language is an enum and is cast directly; the
  // others are looked up by name, and a name that cannot be read throws, so a mistyped case fails
  // with the reason.
  int Field(const std::string& name) {
    if (name == "language") return static_cast<int>(Record().language);
    std::string error;
    const auto value = Record().ReadAs<std::int32_t>(name, error);
    if (!value) throw std::runtime_error(error);
    return *value;
  }
};

// Checks the saved field and the text on the page separately, so a control that changes only one
// of them fails.
TEST_P(MainMenuSettings, EachControlStepsItsFieldAndShowsTheNewValue) {
  const ControlCase& c = GetParam();
  PastTheStartCard();
  Click("Title/SettingsB");
  ASSERT_TRUE(Shown("Settings"));
  Click(std::string("Settings/") + c.button);
  EXPECT_EQ(Field(c.field), c.after);
  EXPECT_EQ(TextAt(std::string("Settings/Texts/") + c.value), c.shown);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// Each case starts from a new record, with volumes at 5, font size 72 and language 0. The volumes
// move by 1 and the font by 5, so 72 goes down to 67. The languages form a ring of 16: one step
// back from 0 lands on 15.
INSTANTIATE_TEST_SUITE_P(
    Controls, MainMenuSettings,
    ::testing::Values(
        ControlCase{"EffectsUp", "EffectsPlus", "volSFX", 6, "EffectsValue", "6"},
        ControlCase{"EffectsDown", "EffectsMinus", "volSFX", 4, "EffectsValue", "4"},
        ControlCase{"MusicUp", "MusicPlus", "volMusic", 6, "MusicValue", "6"},
        ControlCase{"MusicDown", "MusicMinus", "volMusic", 4, "MusicValue", "4"},
        ControlCase{"VoicesUp", "VoicesPlus", "volVoice", 6, "VoicesValue", "6"},
        ControlCase{"VoicesDown", "VoicesMinus", "volVoice", 4, "VoicesValue", "4"},
        // 72 + 5 stops at the largest size
        ControlCase{"FontUp", "FontSizePlus", "fontSize", 75, "FontSizeValue", "75"},
        ControlCase{"FontDown", "FontSizeMinus", "fontSize", 67, "FontSizeValue", "67"},
        ControlCase{"LanguageNext", "LanguagePlus", "language", 1, "LanguageValue", "Русский"},
        ControlCase{"LanguagePrevious", "LanguageMinus", "language", 15, "LanguageValue",
                    "Čeština"}),
    testing_support::CaseName{});

TEST_F(MainMenuTest, EveryLanguageIsNamedInItself) {
  PastTheStartCard();
  Click("Title/SettingsB");
  std::vector<std::string> names;
  for (int i = 0; i < game::kLanguageCount; ++i) {
    // The name is read before the click, so the list begins with the starting language, and the
    // last click leads from the sixteenth language back to the first.
    names.push_back(TextAt("Settings/Texts/LanguageValue"));
    Click("Settings/LanguagePlus");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"English", "Русский", "Italiano", "Español",
                                             "Français", "Deutsch", "繁體中文", "简体中文",
                                             "Português", "日本語", "한국어", "Polski",
                                             "Nederlands", "Svenska", "Türkçe", "Čeština"}));
  EXPECT_EQ(Record().language, game::Language::EN);  // round again
}

TEST_F(MainMenuTest, ANewLanguageRetitlesThePageAtOnce) {
  PastTheStartCard();
  Click("Title/SettingsB");
  EXPECT_EQ(TextAt("Settings/Texts/Heading"), "Settings");
  Click("Settings/LanguagePlus");
  EXPECT_EQ(TextAt("Settings/Texts/Heading"), "Настройки");
  EXPECT_EQ(TextAt("Settings/Texts/MusicLabel"), "Музыка");
  EXPECT_EQ(TextAt("Settings/BackB/Надпись"), "Назад");
}

// What the mixer sends out while the menu's music plays, as its root mean square.
float Loudness(engine::Audio& audio) {
  std::vector<float> heard(2 * 24000);
  audio.Mix(heard.data(), heard.size(), 48000);
  double sum = 0.0;
  // The squares are summed in double: adding 48000 small values in a float would lose precision.
  for (float s : heard) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(heard.size())));
}

TEST_F(MainMenuTest, TheMusicControlChangesWhatIsHeard) {
  PastTheStartCard();
  Click("Title/SettingsB");
  testing_support::Step(world, 60, kDt);  // the buttons' own sounds are over
  engine::Audio& audio = world.Service<engine::Audio>();
  const float atFive = Loudness(audio);
  ASSERT_GT(atFive, 0.001f);
  // Five steps down take the volume from 5 to 0, and the ten steps up further on take it from 0 to
  // 10.
  for (int i = 0; i < 5; ++i) Click("Settings/MusicMinus");
  ASSERT_EQ(Record().volMusic, 0);
  testing_support::Step(world, 60, kDt);
  // The bounds are loose in both directions because the music has moved on between measurements,
  // so two readings never hear the same passage.
  EXPECT_LT(Loudness(audio), atFive * 0.05f);
  for (int i = 0; i < 10; ++i) Click("Settings/MusicPlus");
  ASSERT_EQ(Record().volMusic, 10);
  testing_support::Step(world, 60, kDt);
  EXPECT_GT(Loudness(audio), atFive * 1.05f);
}

TEST_F(MainMenuTest, BackFromTheSettingsAsksForThePauseAdAndShowsTheTitle) {
  PastTheStartCard();
  Click("Title/SettingsB");
  Click("Settings/BackB");
  // Exactly one request: neither the start card nor opening the settings may have asked for a
  // pause ad before.
  EXPECT_EQ(world.Service<engine::AdBridge>().CountOf(engine::AdKind::Pause), 1u);
  EXPECT_TRUE(Shown("Title"));
  EXPECT_FALSE(Shown("Settings"));
}

// The whole menu by keys alone, with the game clock stopped as on a pause panel.
TEST_F(MainMenuTest, TheKeyboardWalksThePagesWhileTheClockStands) {
  PastTheStartCard();
  // With the time scale at 0, scaled time stands still, so focus, button actions and page changes
  // below must all work without it.
  world.clock().timeScale = 0.0f;
  auto* navigator = world.Find("Canvas")->GetComponent<engine::FocusNavigator>();
  ASSERT_NE(navigator, nullptr);
  // Asks the navigator anew at each call and gives a word when nothing has the focus, so a failed
  // check prints a name and doesn't dereference null.
  const auto focused = [&] {
    const GameObject* f = navigator->focused();
    return f ? f->name() : std::string("nothing");
  };
  Tap(Key::Tab);
  EXPECT_EQ(focused(), "PlayB");
  EXPECT_EQ(At("Title/PlayB").GetComponent<engine::Image>()->sprite.name, "button_hover");
  EXPECT_TRUE(Shown("Title/PlayB/FocusOutline"));
  Tap(Key::Down);
  EXPECT_EQ(focused(), "SettingsB");
  Tap(Key::Enter);
  testing_support::Step(world, 12, kDt);
  ASSERT_TRUE(Shown("Settings"));
  // Opening a page moves the focus to its first control without another Tab.
  EXPECT_EQ(focused(), "LanguageMinus");
  // Down and then Right lead from LanguageMinus to the plus button of the effects row, so the walk
  // covers both directions.
  Tap(Key::Down);
  Tap(Key::Right);
  EXPECT_EQ(focused(), "EffectsPlus");
  Tap(Key::Space);
  testing_support::Step(world, 12, kDt);
  EXPECT_EQ(Record().volSFX, 6);
  Tap(Key::Escape);
  testing_support::Step(world, 12, kDt);
  EXPECT_TRUE(Shown("Title"));
  // Escape leaves the settings the same way as the back button does, with its one request for the
  // pause ad.
  EXPECT_EQ(world.Service<engine::AdBridge>().CountOf(engine::AdKind::Pause), 1u);
  Tap(Key::Enter);  // the focus went back to the title's first button
  testing_support::Step(world, 12, kDt);
  EXPECT_TRUE(Shown("Levels"));
}

}  // namespace
