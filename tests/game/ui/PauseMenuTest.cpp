#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::PauseMenu;

namespace {

class PauseMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
  }

  // The interface object with its parts; a part left out by name is missing.
  PauseMenu& MakeHud(const std::string& without = "") {
    hud = world.CreateObject("HUD");
    auto part = [&](const std::string& name, engine::GameObject* parent) {
      return name == without ? nullptr : world.CreateObject(name, parent);
    };
    part("Stats", hud);
    if (engine::GameObject* panel = part("Panel", hud)) {
      panel->SetActive(false);
      part("======SETTINGS======", panel);
    }
    for (const std::string gauge : {"Gut", "Clock"}) {
      engine::GameObject* frame = part(gauge, hud);
      if (!frame) continue;
      frame->AddComponent<engine::Image>();
      if (engine::GameObject* full = part(gauge + "_full", frame)) {
        full->AddComponent<engine::Image>();
      }
    }
    return *hud->AddComponent<PauseMenu>();
  }

  engine::Image& ImageAt(const std::string& path) const {
    return *hud->FindChild(path)->GetComponent<engine::Image>();
  }
  std::vector<glm::vec4> Tints() const {
    return {ImageAt("Gut").color, ImageAt("Gut/Gut_full").color, ImageAt("Clock").color,
            ImageAt("Clock/Clock_full").color};
  }
  static std::vector<glm::vec4> All(const glm::vec4& c) { return {c, c, c, c}; }
  bool ListenerPaused() { return world.Service<engine::Audio>().listenerPause(); }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* hud = nullptr;
};

TEST_F(PauseMenuTest, StartFindsItsPartsByName) {
  PauseMenu& menu = MakeHud();
  engine::GameObject* stray = world.CreateObject("Stray");
  menu.panel = stray->ref();  // a designer link is replaced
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
  EXPECT_EQ(Tints(), All({1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_FALSE(ListenerPaused());
}

TEST_F(PauseMenuTest, ResumeAfterTheLevelEndedLeavesTheGauges) {
  for (const auto state : {PauseMenu::FlowState::GameOver, PauseMenu::FlowState::Complete}) {
    SCOPED_TRACE(static_cast<int>(state));
    PauseMenu& menu = MakeHud();
    world.Frame(0.02f);
    menu.Pause();
    const glm::vec4 transparent{0.0f, 0.0f, 0.0f, 0.0f};
    menu.state = state;
    menu.SetClockColor(transparent);

    menu.Resume();
    EXPECT_EQ(world.clock().timeScale, 1.0f);
    EXPECT_FALSE(menu.isPaused);
    EXPECT_EQ(Tints(), All(transparent));
    EXPECT_FALSE(ListenerPaused());
    world.Destroy(hud);
    world.Frame(0.02f);
  }
}

}  // namespace
