// The sandbox level played through the real content and its demo scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/AssetManifest.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/services/AdBridge.h"
#include "game/core/GameManager.h"
#include "game/ui/PauseMenu.h"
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
    world.SetSceneFolder(GUTRUN_CONTENT_DIR "/scenes");
    ASSERT_EQ(engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", world.assets()),
              std::nullopt);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
    world.LoadScene("Sandbox");
  }

  void Play(const char* script) {
    auto parsed = engine::InputScript::Load(std::string(GUTRUN_CONTENT_DIR "/demos/") + script);
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
  }

  // Steps until the condition holds or the time runs out; false on time-out.
  template <class Condition>
  bool StepUntil(Condition done, double seconds) {
    const double end = world.clock().unscaledTime() + seconds;
    while (!done()) {
      if (world.clock().unscaledTime() > end) return false;
      world.Frame(kDt);
    }
    return true;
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
  EXPECT_GE(d.totalSkill, 2);
  const float c =
      d.totalSkill == 0
          ? 1.0f
          : (0.5f * static_cast<float>(d.goodSkill) + static_cast<float>(d.greatSkill)) /
                static_cast<float>(d.totalSkill);
  float score = 150.0f - d.curTime;
  score = score * (7.5f - d.preToiletSummaryTime);
  score = score * (c + 1.0f);
  score = score * 50.0f;
  EXPECT_EQ(d.curScore, static_cast<std::int32_t>(score));
  EXPECT_TRUE(world.Find("Main Camera")->FindChild("Curtain")->activeSelf());

  // The results panel comes after the menu's latency, with the medal of the score.
  ASSERT_TRUE(StepUntil([&] { return world.Find("Stats") != nullptr; }, 3));
  const char* medal = d.curScore >= 80000   ? "medal_gold"
                      : d.curScore >= 40000 ? "medal_silver"
                                            : "medal_bronze";
  EXPECT_EQ(world.Find("Stats")->GetComponent<engine::Image>()->sprite.name, medal);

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
  auto deathAds = [&] {
    return std::count_if(
        ads.requests().begin(), ads.requests().end(),
        [](const engine::AdRequest& r) { return r.kind == engine::AdKind::Death; });
  };
  EXPECT_EQ(deathAds(), 0);
  ASSERT_TRUE(StepUntil([&] { return world.Find("Wasted") != nullptr; }, 3));
  EXPECT_EQ(deathAds(), 1);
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
