// The sandbox level played through the real content and its demo scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <source_location>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/services/AdBridge.h"
#include "game/core/GameManager.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::GameManager;
using game::PauseMenu;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
    world.LoadScene("Sandbox");
  }

  void Play(const char* script) {
    auto parsed = engine::InputScript::Load(std::string(GUTRUN_CONTENT_DIR "/demos/") + script);
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
  }

  // Steps until the condition holds or `seconds` of frames pass; false on time-out.
  bool StepUntil(const std::function<bool()>& done, double seconds,
                 std::source_location where = std::source_location::current()) {
    return testing_support::StepUntil(world, done, seconds, kDt, where).has_value();
  }

  PauseMenu& Menu() const { return *world.FindObjectOfType<PauseMenu>(); }
  engine::Animator& PlayerAnimator() const {
    return *world.Find("Player")->GetComponent<engine::Animator>();
  }
  bool Errors() { return world.log().Contains("error in"); }

  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(SandboxTest, AWonRunIsScoredAndShownThenTheNextKeyGoesToTheMenu) {
  Play("Sandbox.input");
  bool barSeen = false;
  ASSERT_TRUE(StepUntil(
      [&] {
        barSeen = barSeen || world.Find("Прогресс_туалета(Clone)") != nullptr;
        return world.activeSceneName() == "Sandbox" && PlayerAnimator().GetBool("victory");
      },
      30));
  EXPECT_TRUE(barSeen);
  const double won = world.clock().time();
  ASSERT_TRUE(StepUntil([&] { return Menu().state == PauseMenu::FlowState::Complete; }, 5));
  EXPECT_NEAR(world.clock().time() - won, 1.0, 2 * kDt);

  const GameManager::Data& d = GameManager::instance(world)->data;
  EXPECT_TRUE(d.curGoals[0]);
  // The demo misses both of its skillchecks: c = 0, and the correction takes 2 * 10 s off the
  // measured 25.07 s. (150 - 5.0666) * (7.5 - 0) * (0 + 1) * 50 = 54350.03, truncated to 54350
  EXPECT_EQ(d.totalSkill, 2);
  EXPECT_EQ(d.greatSkill, 0);
  EXPECT_EQ(d.goodSkill, 0);
  EXPECT_NEAR(d.curTime, 5.0666f, 1e-3f);
  EXPECT_EQ(d.preToiletSummaryTime, 0.0f);
  EXPECT_EQ(d.curScore, 54350);
  EXPECT_TRUE(world.Find("Main Camera")->FindChild("Curtain")->activeSelf());

  // The results panel comes after the menu's latency, with the medal of the score.
  ASSERT_TRUE(StepUntil([&] { return world.Find("Stats") != nullptr; }, 3));
  // 54350 lies between the silver mark of 40000 and the gold one of 80000.
  EXPECT_EQ(world.Find("Stats")->GetComponent<engine::Image>()->sprite.name, "medal_silver");

  world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(engine::Key::Enter));
  world.Frame(kDt);
  EXPECT_NE(world.Find("LoadingScreen(Clone)"), nullptr);
  float lastX = -1.0f;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (engine::GameObject* screen = world.Find("LoadingScreen(Clone)")) {
          lastX = screen->transform().localPosition.x;
        }
        return world.activeSceneName() == "MainMenu";
      },
      3));
  EXPECT_FLOAT_EQ(lastX, 0.0f);  // the screen covered the view before the menu came
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

TEST_F(SandboxTest, LosingTheFocusPausesTheLevelButNotTheMenu) {
  // Still in the menu: the level loads at the end of the next frame.
  world.NotifyFocus(false);
  world.NotifyFocus(true);
  EXPECT_EQ(world.clock().timeScale, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 1));
  testing_support::Step(world, 30, kDt);
  EXPECT_FALSE(Menu().isPaused);

  world.NotifyFocus(false);
  EXPECT_TRUE(Menu().isPaused);
  const float paused = world.clock().time();
  testing_support::Step(world, 30, kDt);
  EXPECT_EQ(world.clock().time(), paused);
  EXPECT_TRUE(Menu().panel->activeSelf());
  EXPECT_FALSE(Errors());
}

TEST_F(SandboxTest, ALostRunEndsInTheGameOverSequence) {
  Play("Sandbox-lose.input");
  ASSERT_TRUE(StepUntil(
      [&] { return world.activeSceneName() == "Sandbox" && PlayerAnimator().GetBool("gameOver"); },
      60));
  const double lost = world.clock().time();
  auto* camera = world.Find("Main Camera")->GetComponent<engine::Camera>();
  ASSERT_TRUE(StepUntil([&] { return Menu().state == PauseMenu::FlowState::GameOver; }, 3));
  EXPECT_NEAR(world.clock().time() - lost, 1.5, 2 * kDt);
  const float size = camera->orthographicSize;
  EXPECT_TRUE(world.Service<engine::Audio>().PlayingSources().size() <= 1u);

  auto& ads = world.Service<engine::AdBridge>();
  auto deathAds = [&] { return ads.CountOf(engine::AdKind::Death); };
  EXPECT_EQ(deathAds(), 0u);
  ASSERT_TRUE(StepUntil([&] { return world.Find("Wasted") != nullptr; }, 3));
  EXPECT_EQ(deathAds(), 1u);
  EXPECT_LT(camera->orthographicSize, size);
  ASSERT_TRUE(StepUntil([&] { return world.Find("ReloadB (1)") != nullptr; }, 5));
  EXPECT_NE(world.Find("MenuB (1)"), nullptr);

  // Escape does nothing in the game-over state.
  world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(engine::Key::Escape));
  world.Frame(kDt);
  EXPECT_FALSE(Menu().isPaused);
  EXPECT_EQ(Menu().state, PauseMenu::FlowState::GameOver);
}

}  // namespace
