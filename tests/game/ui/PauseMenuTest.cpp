/*
 * Checks the pause menu in two setups: MakeHud() gives a bare interface object for direct calls,
 * and LoadLevel() loads the scene above the fixture for tests with keys, music, ads and scene
 * changes. The menu finds its parts on its first frame, so a Frame must run before its links are
 * used. Effects are then read from what the menu shares with the rest of the world: the clock's
 * time scale, the audio listener's pause, the ad request counts, the log and the active scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/services/AdBridge.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameManager.h"
#include "game/ui/MoveTo.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::AdKind;
using engine::Key;
using game::PauseMenu;

namespace {

// A level as the menu meets it: the game manager, the sound system, music, and the interface
// object with its panels, buttons and screen templates. The canvas is 800 pixels high, so the
// screens slide at twice their nominal speed.
constexpr const char* kLevel = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Music", "components": [
    {"type": "AudioSource", "fields": {"clip": "music", "loop": true, "playOnAwake": true}}]},
  {"name": "Canvas", "components": [
    {"type": "Canvas", "fields": {"renderMode": "world", "pixelSize": [800, 800]}},
    {"type": "PauseMenu", "fields": {
      "fadeTemplate": {"object": "Wipe"}, "bronze": "bronze", "silver": "silver", "gold": "gold"}}],
   "children": [
    {"name": "Stats", "active": false, "components": [{"type": "Image"}]},
    {"name": "Panel", "active": false, "children": [
      {"name": "======SETTINGS======", "active": false, "children": [
        {"name": "BackB", "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
          {"target": "Canvas/Panel/======SETTINGS======", "op": "SetActive", "arg": false}]}}]}]},
      {"name": "MenuB", "components": [
        {"type": "Image"}, {"type": "Button", "fields": {"loadingScreen": {"object": "Loading"}}}]}]},
    {"name": "Gut", "components": [{"type": "Image"}],
     "children": [{"name": "Gut_full", "components": [{"type": "Image"}]}]},
    {"name": "Clock", "components": [{"type": "Image"}],
     "children": [{"name": "Clock_full", "components": [{"type": "Image"}]}]}]}],
 "templates": [
  {"name": "Wipe", "components": [{"type": "Image"}]},
  {"name": "Loading", "components": [{"type": "Image"}]}]})";

class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
  }

  // The interface object with its parts; a part left out by name is missing.
  PauseMenu& MakeHud(const std::string& without = "") {
    // The menu has not started when this returns. The caller can still change its fields, and the
    // next Frame runs the start.
    PauseMenu& made = testing_support::AddHud(world, without);
    hud = &made.gameObject();
    return made;
  }

  // The path is relative to the interface object. Nothing is checked for null, so hud must be set
  // and the path must lead to an object with an Image.
  engine::Image& ImageAt(const std::string& path) const {
    return *hud->FindChild(path)->GetComponent<engine::Image>();
  }
  // Each gauge's frame comes before its filling, the gut before the clock. All() gives four equal
  // colours to compare with.
  std::vector<glm::vec4> Tints() const {
    return {ImageAt("Gut").color, ImageAt("Gut/Gut_full").color, ImageAt("Clock").color,
            ImageAt("Clock/Clock_full").color};
  }
  static std::vector<glm::vec4> All(const glm::vec4& c) { return {c, c, c, c}; }
  bool ListenerPaused() { return world.Service<engine::Audio>().listenerPause(); }

  // The sprites and the music are added before the scene is loaded because the scene refers to
  // them by name. The sound system exists only after the load, so its clips are filled in then.
  void LoadLevel() {
    testing_support::UseContent(world);
    for (const char* medal : {"bronze", "silver", "gold"}) {
      world.assets().Add<engine::Sprite>(medal,
                                         std::make_shared<engine::Sprite>(engine::Sprite{medal}));
    }
    AddClip("music", 30.0f);
    ASSERT_EQ(world.LoadSceneText("Level1", kLevel, "Level1.json"), std::nullopt);
    auto& sound = *world.Find("Sound")->GetComponent<game::AudioSystem>();
    sound.clips = testing_support::AddSoundClips(world, "beep");
    // Slot 13 gets a name of its own, so the tests can tell the screen's sliding sound from the
    // other clips.
    sound.clips[13] = AddClip("whoosh", 0.5f);
    hud = world.Find("Canvas");
    menu = hud->GetComponent<PauseMenu>();
    // Starts the components: the menu links its parts and the music begins to play.
    world.Frame(0.02f);
  }
  engine::Asset<engine::AudioClip> AddClip(const std::string& name, float seconds) {
    return testing_support::AddClip(world, name, seconds);
  }

  // One frame with the key going down in it, and one with it going up.
  void Press(Key key, float dt = 0.02f) {
    world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(key));
    world.Frame(dt);
    // The release makes the next Press of the same key count as a new one. A Press therefore costs
    // two frames, 0.04 s by default, which the timed tests have to include.
    world.Service<engine::Input>().Push(engine::InputEvent::KeyUp(key));
    world.Frame(dt);
  }
  void Step(float seconds, float dt = 0.02f) {
    // Adding a half rounds to the nearest frame count. Without it a quotient just under 45 for 0.9
    // / 0.02 would be cut to 44.
    testing_support::Step(world, static_cast<int>(seconds / dt + 0.5f), dt);
  }

  std::size_t AdRequests(AdKind kind) { return world.Service<engine::AdBridge>().CountOf(kind); }
  // Looks for the object's name among the sources playing now, so a source held by the listener's
  // pause is expected to be missing from the list.
  bool Heard(const std::string& object) {
    for (const engine::AudioSource* source : world.Service<engine::Audio>().PlayingSources()) {
      if (source->gameObject().name() == object) return true;
    }
    return false;
  }
  std::string Medal() const {
    return hud->FindChild("Stats")->GetComponent<engine::Image>()->sprite.name;
  }
  engine::GameObject& Settings() const { return *hud->FindChild("Panel/======SETTINGS======"); }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* hud = nullptr;
  PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, StartFindsItsPartsByName) {
  PauseMenu& menu = MakeHud();
  engine::GameObject* stray = world.CreateObject("Stray");
  menu.panel = stray->ref();  // a designer link is replaced
  // Set beforehand to show that the start clears it, so a medal can be chosen anew.
  menu.statFlag = true;
  world.Frame(0.02f);

  EXPECT_FALSE(menu.statFlag);
  EXPECT_EQ(menu.stats.get(), hud->FindChild("Stats"));
  EXPECT_EQ(menu.panel.get(), hud->FindChild("Panel"));
  EXPECT_EQ(menu.settings.get(), hud->FindChild("Panel/======SETTINGS======"));
  EXPECT_EQ(menu.gut.get(), &ImageAt("Gut/Gut_full"));
  EXPECT_EQ(menu.clock.get(), &ImageAt("Clock/Clock_full"));
}

TEST_F(PauseMenuTest, MissingPartFailsTheStartThere) {
  // The gut is looked up before the clock, so a missing clock ends the start with the gut linked
  // and the clock still empty.
  PauseMenu& menu = MakeHud("Clock");
  world.Frame(0.02f);
  EXPECT_TRUE(world.log().Contains("no child 'Clock'"));
  EXPECT_TRUE(menu.gut);
  EXPECT_FALSE(menu.clock);
}

TEST_F(PauseMenuTest, GaugesShowTheirFraction) {
  PauseMenu& menu = MakeHud();
  world.Frame(0.02f);
  struct Case {
    float value;
    float shown;
  };
  // The gut gets the complement, so both ends of the clamp are reached on both gauges: -0.01 gives
  // the clock 0 and the gut 1, while 1.2 gives the clock 1 and the gut 0.
  for (const Case c : {Case{0.3f, 0.3f}, Case{0.0f, 0.0f}, Case{-0.01f, 0.0f}, Case{1.2f, 1.0f}}) {
    SCOPED_TRACE(c.value);
    menu.SetClock(c.value);
    menu.SetGut(1.0f - c.value);
    EXPECT_FLOAT_EQ(menu.clock->fillAmount, c.shown);
    EXPECT_FLOAT_EQ(menu.gut->fillAmount, std::clamp(1.0f - c.value, 0.0f, 1.0f));
  }
}

TEST_F(PauseMenuTest, SetClockColorTintsBothGaugesAndTheirFrames) {
  PauseMenu& menu = MakeHud();
  world.Frame(0.02f);
  const glm::vec4 transparent{0.0f, 0.0f, 0.0f, 0.0f};
  menu.SetClockColor(transparent);
  EXPECT_EQ(Tints(), All(transparent));
}

TEST_F(PauseMenuTest, PauseStopsTheGameAndResumeLetsItRun) {
  PauseMenu& menu = MakeHud();
  world.Frame(0.02f);

  // No frame runs between the call and the checks: clock, panel, tints and listener must all have
  // changed by the time Pause returns.
  menu.Pause();
  EXPECT_EQ(world.clock().timeScale, 0.0f);
  EXPECT_TRUE(menu.panel->activeSelf());
  EXPECT_TRUE(menu.isPaused);
  EXPECT_EQ(Tints(), All({0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_TRUE(ListenerPaused());

  menu.Resume();
  EXPECT_EQ(world.clock().timeScale, 1.0f);
  EXPECT_FALSE(menu.panel->activeSelf());
  EXPECT_FALSE(menu.isPaused);
  // Resume sets plain white.
  EXPECT_EQ(Tints(), All({1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(ListenerPaused());
}

TEST_F(PauseMenuTest, ResumeAfterTheLevelEndedLeavesTheGauges) {
  for (const auto state : {PauseMenu::FlowState::GameOver, PauseMenu::FlowState::Complete}) {
    SCOPED_TRACE(static_cast<int>(state));
    PauseMenu& menu = MakeHud();
    world.Frame(0.02f);
    // The pause comes while the level still runs, and the state changes under it. Resume must then
    // free the clock and the listener but leave the tint, which is made transparent here so that a
    // change to white would show.
    menu.Pause();
    const glm::vec4 transparent{0.0f, 0.0f, 0.0f, 0.0f};
    menu.state = state;
    menu.SetClockColor(transparent);

    menu.Resume();
    EXPECT_EQ(world.clock().timeScale, 1.0f);
    EXPECT_FALSE(menu.isPaused);
    EXPECT_EQ(Tints(), All(transparent));
    EXPECT_FALSE(ListenerPaused());
    // The old interface object is removed and a frame run before the next pass builds another one,
    // so the two states don't share a menu.
    world.Destroy(hud);
    world.Frame(0.02f);
  }
}

TEST_F(PauseMenuTest, EscapePausesAndResumesWhileEffectsStayHeard) {
  LoadLevel();
  ASSERT_TRUE(Heard("Music"));

  Press(Key::Escape);
  EXPECT_TRUE(menu->isPaused);
  EXPECT_TRUE(menu->panel->activeSelf());
  EXPECT_EQ(world.clock().timeScale, 0.0f);
  EXPECT_EQ(Tints(), All({0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_TRUE(ListenerPaused());
  // An effect started while the listener is paused must still be heard, whereas the music on its
  // own object falls silent. Both are checked after a frame.
  game::AudioSystem::instance(world)->PlaySound(2);
  world.Frame(0.02f);
  EXPECT_TRUE(Heard("Sound"));
  EXPECT_FALSE(Heard("Music"));

  Press(Key::Escape);
  EXPECT_FALSE(menu->isPaused);
  EXPECT_FALSE(menu->panel->activeSelf());
  EXPECT_EQ(world.clock().timeScale, 1.0f);
  EXPECT_EQ(Tints(), All({1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(ListenerPaused());
  // The music is heard again without being started by the test: the pause held it back and did not
  // end it.
  EXPECT_TRUE(Heard("Music"));
}

// A phone's back button is the Escape of a touch screen.
TEST_F(PauseMenuTest, TheBackButtonPausesAndResumesAsEscapeDoes) {
  LoadLevel();
  // Covers only the flag and the clock; the other effects of a pause are checked with Escape.
  Press(Key::Back);
  EXPECT_TRUE(menu->isPaused);
  EXPECT_EQ(world.clock().timeScale, 0.0f);

  Press(Key::Back);
  EXPECT_FALSE(menu->isPaused);
  EXPECT_EQ(world.clock().timeScale, 1.0f);
}

TEST_F(PauseMenuTest, EscapeOnTheSettingsPageLeavesItThroughBackB) {
  LoadLevel();
  // The page left switched on behind a closed panel is not shown: Escape just pauses.
  Settings().SetActive(true);
  // Opens the panel, and with it the settings page inside. No ad is requested yet.
  Press(Key::Escape);
  ASSERT_TRUE(menu->isPaused);
  EXPECT_EQ(AdRequests(AdKind::Pause), 0u);

  // The page is visible now, so this Escape acts as a click on BackB: the button's own event list
  // switches the page off, one pause ad is requested, and the game stays paused.
  Press(Key::Escape);
  EXPECT_FALSE(Settings().activeSelf());
  EXPECT_EQ(AdRequests(AdKind::Pause), 1u);
  EXPECT_TRUE(menu->isPaused);
  EXPECT_EQ(world.clock().timeScale, 0.0f);

  // With the page closed Escape resumes again, and the ad count stays at one.
  Press(Key::Escape);
  EXPECT_FALSE(menu->isPaused);
  EXPECT_EQ(AdRequests(AdKind::Pause), 1u);
}

TEST_F(PauseMenuTest, LosingTheFocusMidLevelPausesAndRegainingItDoesNotResume) {
  LoadLevel();
  // The pause takes effect inside the notification, as no frame runs before the checks.
  world.NotifyFocus(false);
  EXPECT_TRUE(menu->isPaused);
  EXPECT_TRUE(menu->panel->activeSelf());
  EXPECT_EQ(world.clock().timeScale, 0.0f);

  world.NotifyFocus(true);
  world.Frame(0.02f);
  EXPECT_TRUE(menu->isPaused);
  // A second loss while paused leaves the panel up instead of toggling it.
  world.NotifyFocus(false);
  EXPECT_TRUE(menu->isPaused);
  EXPECT_EQ(world.clock().timeScale, 0.0f);
}

// After a lost or won level neither Escape nor switching away opens the pause panel.
TEST_F(PauseMenuTest, NothingPausesAfterTheLevelEnded) {
  // Each trigger is a callable, so the same checks run for both of them in both end states, four
  // passes in all.
  const std::pair<const char*, std::function<void()>> triggers[] = {
      {"escape", [&] { Press(Key::Escape); }},
      {"focus lost", [&] { world.NotifyFocus(false); }},
  };
  for (const auto& [trigger, pauseAttempt] : triggers) {
    SCOPED_TRACE(trigger);
    for (const auto state : {PauseMenu::FlowState::GameOver, PauseMenu::FlowState::Complete}) {
      SCOPED_TRACE(static_cast<int>(state));
      PauseMenu& hudMenu = MakeHud();
      world.Frame(0.02f);
      hudMenu.state = state;
      // Long enough to keep the results from appearing during the few short frames of a pass.
      hudMenu.latency = 10.0f;

      pauseAttempt();
      EXPECT_FALSE(hudMenu.isPaused);
      EXPECT_FALSE(hudMenu.panel->activeSelf());
      EXPECT_EQ(world.clock().timeScale, 1.0f);
      EXPECT_FALSE(ListenerPaused());
      world.Destroy(hud);
      world.Frame(0.02f);
    }
  }
}

TEST_F(PauseMenuTest, ResultsWaitForTheLatencyThenAKeyGoesToTheMenu) {
  LoadLevel();
  // Between the limits of 40000 and 80000, hence the silver medal below.
  game::GameManager::instance(world)->data.curScore = 50000;
  menu->state = PauseMenu::FlowState::Complete;

  // The wait is two seconds. This step, the Press and the next step come to 50 + 2 + 45 = 97
  // frames, or 1.94 s, so nothing may show yet. The early key must be ignored and not remembered
  // for later.
  Step(1.0f);
  Press(Key::Space);
  Step(0.9f);
  EXPECT_FALSE(hud->FindChild("Stats")->activeSelf());
  EXPECT_EQ(AdRequests(AdKind::Death), 0u);
  EXPECT_FALSE(world.log().Contains("Tryyyyy"));

  // Five more frames bring the total to 2.04 s, just past the wait.
  Step(0.1f);
  EXPECT_TRUE(hud->FindChild("Stats")->activeSelf());
  EXPECT_EQ(Medal(), "silver");
  // Rounding decides which of the five frames first showed the results, so the count so far is
  // only bounded from below. The next frame must then add exactly one.
  const std::size_t deathAds = AdRequests(AdKind::Death);
  EXPECT_GE(deathAds, 1u);
  world.Frame(0.02f);
  EXPECT_EQ(AdRequests(AdKind::Death), deathAds + 1);  // asked again on every frame

  Press(Key::Space);
  EXPECT_TRUE(world.log().Contains("Tryyyyy"));
  EXPECT_NE(hud->FindChild("Loading(Clone)"), nullptr);
  EXPECT_EQ(game::GameManager::instance(world)->data.curScore,
            0);  // the level's figures are cleared
  // With the two frames of the Press this makes 0.94 s since the key went down, and the level is
  // still active. The next six frames pass one second, and the menu scene has taken over.
  Step(0.9f);
  EXPECT_EQ(world.activeSceneName(), "Level1");
  Step(0.12f);
  EXPECT_EQ(world.activeSceneName(), "MainMenu");
}

TEST_F(PauseMenuTest, MedalFollowsTheScoreAndIsChosenOnce) {
  LoadLevel();
  menu->state = PauseMenu::FlowState::Complete;
  // With no wait left, the results appear on the next frame.
  menu->latency = 0.0f;
  struct Case {
    std::int32_t score;
    const char* medal;
  };
  // The pairs 39999 and 40000, 79999 and 80000 stand on both sides of each limit. A negative score
  // still earns bronze on this panel.
  for (const Case c : {Case{-6500, "bronze"}, Case{39999, "bronze"}, Case{40000, "silver"},
                       Case{79999, "silver"}, Case{80000, "gold"}}) {
    SCOPED_TRACE(c.score);
    game::GameManager::instance(world)->data.curScore = c.score;
    // The flag marks the medal as chosen. Unless it is cleared, every later case would keep the
    // medal of the first one.
    menu->statFlag = false;
    world.Frame(0.02f);
    EXPECT_TRUE(menu->statFlag);
    EXPECT_EQ(Medal(), c.medal);
  }

  // The flag is still set from the last case, so the fallen score must not change the gold medal,
  // even over several frames.
  game::GameManager::instance(world)->data.curScore = 0;
  Step(0.1f);
  EXPECT_EQ(Medal(), "gold");
}

TEST_F(PauseMenuTest, FadeSlidesACopyInHoldsItAndSlidesItOut) {
  LoadLevel();
  // Drops the sounds from loading, so what is listed afterwards was started by the fade.
  world.Service<engine::Audio>().ClearSoundStarts();
  menu->Fade(1.5f);

  ASSERT_FALSE(world.Service<engine::Audio>().soundStarts().empty());
  EXPECT_EQ(world.Service<engine::Audio>().soundStarts().back().clip, "whoosh");
  // The copy hangs under the interface object and is there as soon as Fade returns. The checks up
  // to the first Step see it before it has moved.
  engine::GameObject* screen = hud->FindChild("Wipe(Clone)");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->transform().localPosition(), glm::vec3(5800.0f, 0.0f, 0.0f));
  EXPECT_EQ(screen->transform().localScale(), glm::vec3(1.0f));
  auto* move = screen->GetComponent<game::MoveTo>();
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->direction, game::MoveTo::Direction::Left);
  EXPECT_TRUE(move->isLoadingScreen);

  // It has to cover 5800 units in under 1.2 s and then rest at exactly zero, where isLoadingScreen
  // holds it.
  Step(1.2f);
  EXPECT_EQ(screen->transform().localPosition(), glm::vec3(0.0f));
  // Now 1.6 s have passed, more than the 1.5 s given to Fade. The flag has been cleared, which
  // lets the same move carry on to the left.
  Step(0.4f);
  EXPECT_FALSE(move->isLoadingScreen);
  EXPECT_LT(screen->transform().localPosition().x, 0.0f);
  // Another half second, 2.1 s in all, and the copy is destroyed. The pointers screen and move
  // must not be used from here on.
  Step(0.5f);
  EXPECT_EQ(hud->FindChild("Wipe(Clone)"), nullptr);
}

TEST_F(PauseMenuTest, FadeWithoutATemplateFailsAfterItsSound) {
  LoadLevel();
  menu->fadeTemplate = {};
  world.Service<engine::Audio>().ClearSoundStarts();
  EXPECT_THROW(menu->Fade(1.0f), std::runtime_error);
  // The sound starts before the template is needed, so it is counted although the call throws.
  EXPECT_EQ(world.Service<engine::Audio>().soundStarts().size(), 1u);
}

}  // namespace
