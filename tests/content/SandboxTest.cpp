// The sandbox level played through the real content and its demo scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <source_location>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/services/AdBridge.h"
#include "engine/ui/UiFrame.h"
#include "game/camera/Follow.h"
#include "game/characters/NPCController.h"
#include "game/characters/RatSpawnSystem.h"
#include "game/core/GameManager.h"
#include "game/dialogue/VariableLanguage.h"
#include "game/dialogue/dialog.h"
#include "game/level/SimpleTrigger.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/Pooling.h"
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
    ASSERT_EQ(testing_support::StartFromTheMenu(world, dir.path(), "Sandbox"), std::nullopt);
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
  engine::GameObject& Object(const char* name) const {
    engine::GameObject* object = world.Find(name);
    if (!object) throw std::runtime_error(std::string("no object ") + name);
    return *object;
  }
  glm::vec3 Where(const char* name) const { return Object(name).transform().position(); }
  // Plaster pieces are the unnamed bodies the falling-rock system drops.
  std::size_t FallingPlaster() const {
    return std::count_if(world.roots().begin(), world.roots().end(), [](const auto& root) {
      return root->name().empty() && root->template GetComponent<engine::Rigidbody>();
    });
  }

  // Presses and lets go of an interface element under "Canvas" at its middle.
  void Click(const std::string& path) {
    const engine::GameObject* element = Object("Canvas").FindChild(path);
    ASSERT_NE(element, nullptr) << "no object Canvas/" << path;
    engine::UiFrame frame;
    ASSERT_TRUE(engine::FrameOnCanvas(*element, 16.0f / 9.0f, frame)) << path;
    const engine::UiRect r = frame.OnCanvas();
    // The pointer's screen is half the 1080-high canvas.
    const glm::vec2 point = (r.min + r.max) * 0.25f;
    auto& input = world.Service<engine::Input>();
    input.Push(engine::InputEvent::PointerDown(point));
    world.Frame(kDt);
    input.Push(engine::InputEvent::PointerUp(point));
    world.Frame(kDt);
  }
  std::string TextOf(const std::string& path) const {
    engine::GameObject* object = Object("Canvas").FindChild(path);
    if (!object) throw std::runtime_error("no object Canvas/" + path);
    return object->GetComponent<engine::Text>()->text;
  }
  void PressKey(engine::Key key) {
    world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(key));
    world.Frame(kDt);
    world.Service<engine::Input>().Push(engine::InputEvent::KeyUp(key));
    world.Frame(kDt);
  }
  void PressEscape() { PressKey(engine::Key::Escape); }
  void StartPlaying() {
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
    testing_support::Step(world, 10, kDt);
  }

  testing_support::TempDir dir;
  engine::World world;
};

// A HUD that has lost its gauges is named once in the log, not every frame by each component
// that looks for them.
TEST_F(SandboxTest, AHudWithoutItsGaugesIsLoggedOnceNotEveryFrame) {
  ASSERT_TRUE(StepUntil([&] { return world.Find("Player") != nullptr; }, 5.0));
  engine::GameObject& canvas = *Menu().gameObject().FindChild("Gut")->parent();
  world.Destroy(canvas.FindChild("Gut"));
  world.Destroy(canvas.FindChild("Clock"));
  testing_support::Step(world, 600, kDt);
  const auto& lines = world.log().recent();
  const auto mentions = [&](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(mentions("the player has no gut gauge"), 1);
  EXPECT_EQ(mentions("the HUD has no clock gauge"), 1);
  EXPECT_LT(mentions("error in"), 10);
}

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
  // measured 25.47 s. The neighbour reached the toilet 0.2533 s after the player left it (see
  // below), and outside the three levels that sum is not averaged.
  // (150 - 5.4666) * (7.5 - 0.2533) * (0 + 1) * 50 = 52369.5, truncated to 52369
  EXPECT_EQ(d.totalSkill, 2);
  EXPECT_EQ(d.greatSkill, 0);
  EXPECT_EQ(d.goodSkill, 0);
  EXPECT_NEAR(d.curTime, 5.4666f, 1e-3f);
  EXPECT_NEAR(d.preToiletSummaryTime, 0.2533f, 1e-3f);
  EXPECT_EQ(d.curScore, 52369);
  EXPECT_TRUE(world.Find("Main Camera")->FindChild("Curtain")->activeSelf());

  // The results panel comes after the menu's latency, with the medal of the score.
  ASSERT_TRUE(StepUntil([&] { return world.Find("Stats") != nullptr; }, 3));
  // 52369 lies between the silver mark of 40000 and the gold one of 80000.
  EXPECT_EQ(world.Find("Stats")->GetComponent<engine::Image>()->sprite.name, "medal_silver");

  world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(engine::Key::Enter));
  world.Frame(kDt);
  EXPECT_NE(world.Find("LoadingScreen(Clone)"), nullptr);
  float lastX = -1.0f;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (engine::GameObject* screen = world.Find("LoadingScreen(Clone)")) {
          lastX = screen->transform().localPosition().x;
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

// The neighbour waits on the landing while the player sits and walks in the moment the seat is
// free: the toilet zone then gives the bonus for how soon after the player he came.
TEST_F(SandboxTest, TheNeighbourTakesTheToiletAsSoonAsThePlayerLeavesIt) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.Find("Прогресс_туалета(Clone)") != nullptr; }, 10));
  EXPECT_EQ(Object("Сосед").tag(), "enemy");
  const glm::vec3 waiting = Where("Сосед");
  ASSERT_TRUE(StepUntil(
      [&] {
        EXPECT_EQ(Where("Сосед"), waiting) << "the neighbour set off while the player sat";
        return world.Find("Прогресс_туалета(Clone)") == nullptr;
      },
      10));
  const double left = world.clock().time();
  ASSERT_TRUE(StepUntil([&] { return world.Find("BonusCloud(Clone)") != nullptr; }, 1));
  // He set off at the first physics step after the seat was free and walked 0.6 units, at 3
  // units a second, to the zone's edge.
  EXPECT_NEAR(world.clock().time() - left, 0.25, 0.03);
  const float bonus = GameManager::instance(world)->data.preToiletSummaryTime;
  EXPECT_NEAR(bonus, 0.2533f, 1e-3f);
  // (7.5 - 0.2533) * 1000 / 7.5 = 966.2
  EXPECT_EQ(world.Find("Label")->GetComponent<engine::Text>()->text, "x96.6");
  EXPECT_EQ(world.Find("ToiletZone"), nullptr);
  EXPECT_FALSE(PlayerAnimator().GetBool("gameOver"));
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

TEST_F(SandboxTest, TheStairsCarryThePlayerUpToTheBathroomFloor) {
  Play("Sandbox.input");
  // The flight climbs 2.4 over 3.6 units from x = 13; the stairs place the player at each
  // physics step, so between two steps the height trails the walk by a little.
  for (float x : {13.9f, 14.8f, 15.7f}) {
    ASSERT_TRUE(StepUntil([&] { return Where("Player").x >= x; }, 10));
    const glm::vec3 p = Where("Player");
    EXPECT_NEAR(p.y, (p.x - 13.0f) * 2.4f / 3.6f, 0.1f) << "at x = " << p.x;
  }
  ASSERT_TRUE(StepUntil([&] { return Where("Player").x >= 18.0f; }, 10));
  EXPECT_FLOAT_EQ(Where("Player").y, 2.4f);
  EXPECT_FLOAT_EQ(Where("Player").z, 0.0f);
}

TEST_F(SandboxTest, TheBathroomIsDarkUntilThePlayerComesIn) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  world.Frame(kDt);
  auto alpha = [&](const char* name) {
    return Object(name).GetComponent<engine::SpriteRenderer>()->color.a;
  };
  EXPECT_EQ(alpha("Стена_ванной"), 0.0f);
  EXPECT_EQ(alpha("Раковина"), 0.0f);
  EXPECT_EQ(alpha("Темнота_ванной"), 1.0f);
  ASSERT_TRUE(StepUntil([&] { return Where("Player").x > 17.0f; }, 10));
  EXPECT_EQ(alpha("Стена_ванной"), 0.0f);
  // In once the player's box crosses x = 18.3; the fade takes 0.6 s.
  ASSERT_TRUE(StepUntil([&] { return alpha("Стена_ванной") > 0.0f; }, 1));
  EXPECT_GT(Where("Player").x, 17.8f);
  testing_support::Step(world, 40, kDt);
  EXPECT_EQ(alpha("Стена_ванной"), 1.0f);
  EXPECT_EQ(alpha("Раковина"), 1.0f);
}

TEST_F(SandboxTest, PlasterFallsOnlyWhileThePlayerIsUnderTheCrack) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return Where("Player").x > 7.0f; }, 10));
  EXPECT_EQ(FallingPlaster(), 0u);
  ASSERT_TRUE(StepUntil([&] { return FallingPlaster() > 0; }, 1));
  ASSERT_TRUE(StepUntil([&] { return Where("Player").x > 11.0f; }, 2));
  // One piece a frame while the player's box overlaps the 1.8-unit zone: about 3 units at 4
  // units a second.
  const std::size_t dropped = FallingPlaster();
  EXPECT_NEAR(static_cast<double>(dropped), 45.0, 6.0);
  testing_support::Step(world, 60, kDt);
  EXPECT_EQ(FallingPlaster(), dropped);
  // Each piece goes 5 s after it fell.
  testing_support::Step(world, 4 * 60, kDt);
  EXPECT_EQ(FallingPlaster(), 0u);
}

TEST_F(SandboxTest, ThePlayerFrightensBothPigeonsAndFreshOnesComeBack) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return Where("Player").x > 13.0f; }, 10));
  EXPECT_EQ(GameManager::instance(world)->data.birdAch, 2);
  EXPECT_GT(Where("Голубь_1").y, 5.0f) << "a frightened pigeon flies up";
  // Two seconds after its flight each pigeon is replaced by a fresh one between the borders.
  ASSERT_TRUE(StepUntil(
      [&] { return world.Find("Голубь_1") == nullptr && world.Find("Голубь_2") == nullptr; }, 3));
  std::size_t fresh = 0;
  for (const auto& root : world.roots()) {
    if (root->name() != "Голубь(Clone)") continue;
    ++fresh;
    const glm::vec3 p = root->transform().position();
    EXPECT_GE(p.x, 9.8f);
    EXPECT_LE(p.x, 12.4f);
  }
  EXPECT_EQ(fresh, 2u);
  EXPECT_EQ(GameManager::instance(world)->data.birdAch, 2);
}

TEST_F(SandboxTest, ThePlayersFootstepsAreCounted) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.Find("Прогресс_туалета(Clone)") != nullptr; }, 10));
  // About 4.9 s of walking at a step each 0.32 s, from a random first phase.
  const std::int32_t steps = GameManager::instance(world)->data.stepAch;
  EXPECT_GE(steps, 15);
  EXPECT_LE(steps, 16);
  EXPECT_NE(Object("Player").FindChild("Stepper"), nullptr);
}

// Her point on the sofa runs its list on arrival: she sits down and turns to the player.
TEST_F(SandboxTest, TheGrandmotherSitsOnTheSofaFacingThePlayer) {
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  world.Frame(kDt);
  const auto* granny = Object("Бабушка").GetComponent<game::NPCController>();
  const auto& animator = *Object("Бабушка").GetComponent<engine::Animator>();
  EXPECT_EQ(granny->lookAt.get(), &Object("Player"));
  EXPECT_TRUE(animator.GetBool("sit"));
  EXPECT_FLOAT_EQ(animator.GetFloat("speed"), 0.01f);
  // Sitting lifts her 0.52 above the point on the floor in front of the sofa.
  const glm::vec3 seat = Object("Место").transform().position();
  EXPECT_FLOAT_EQ(Where("Бабушка").x, seat.x);
  EXPECT_NEAR(Where("Бабушка").y, seat.y + 0.52f, 1e-5f);
  EXPECT_FLOAT_EQ(Where("Бабушка").z, seat.z);
}

// The first rat waits in the bathroom, the only room far enough from the start. The player walks
// into it on the way to the toilet; it runs to its hole and the next one turns up in the living
// room, the only place far enough from the toilet.
TEST_F(SandboxTest, TheRatRunsIntoItsHoleWhenThePlayerComesAndTheNextWaitsFarAway) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  world.Frame(kDt);
  auto& rats = *Object("Крысы").GetComponent<game::RatSpawnSystem>();
  const float wait = rats.timeToRun;
  ASSERT_TRUE(rats.rat);
  const engine::Ref<engine::GameObject> first = rats.rat;
  EXPECT_EQ(first->name(), "Rat");
  EXPECT_EQ(first->parent(), &Object("Ванная"));
  EXPECT_GE(glm::distance(first->transform().position(), Where("Player")), 20.0f);

  const glm::vec3 waiting = first->transform().position();
  ASSERT_TRUE(
      StepUntil([&] { return rats.rat && rats.rat->transform().position() != waiting; }, 10));
  // It set off after its wait, once the player's box had reached its own.
  EXPECT_GT(Where("Player").x, 18.5f);
  EXPECT_LT(Where("Player").x, waiting.x + 1.5f);

  ASSERT_TRUE(StepUntil([&] { return rats.timeToRun > wait; }, 5));
  EXPECT_FLOAT_EQ(rats.timeToRun, wait + 0.25f);
  ASSERT_TRUE(rats.rat);
  EXPECT_FALSE(first) << "the startled rat is gone";
  EXPECT_EQ(rats.hole, 0);
  EXPECT_EQ(rats.rat->parent(), &Object("Квартира"));
  EXPECT_GE(glm::distance(rats.rat->transform().position(), Where("Player")), 20.0f);
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// The player and the grandmother talk while the player walks by the sofa; the last line plays
// out after the player has left the room, and the zone is off once the talk is done.
TEST_F(SandboxTest, TheWinDemoShowsTheTalkWithTheGrandmotherInClouds) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  const auto& talk = *Object("Разговор_с_бабушкой").GetComponent<game::dialog>();
  std::vector<std::string> texts;
  std::vector<std::string> speakers;
  const engine::GameObject* last = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        const engine::GameObject* cloud = talk.curCloud.get();
        if (cloud && cloud != last) {
          last = cloud;
          texts.push_back(cloud->FindChild("Canvas/Text")->GetComponent<engine::Text>()->text);
          speakers.push_back(cloud->GetComponent<game::Follow>()->player->name());
        }
        return !talk.GetComponent<engine::BoxCollider>()->enabled();
      },
      10));
  EXPECT_EQ(texts, (std::vector<std::string>{"Hi, Granny! Can't\nstop, nature is calling!",
                                             "In my day we held\nit till spring!",
                                             "Well, spring came\nearly for me!"}));
  EXPECT_EQ(speakers, (std::vector<std::string>{"Player", "Бабушка", "Player"}));
  EXPECT_EQ(talk.curPhrase, 0);
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// The win demo types the code from the note as it passes the wall safe: the safe opens, the key
// inside is taken on the way, and the lock in the bathroom shows it.
TEST_F(SandboxTest, TheWinDemoOpensTheSafeAndTakesTheKeyOnItsWay) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  engine::GameObject& safe = Object("Сейф");
  engine::GameObject& open = *safe.FindChild("Открытый");
  ASSERT_TRUE(StepUntil([&] { return open.activeSelf(); }, 5));
  EXPECT_FALSE(safe.FindChild("Дверца")->activeSelf());
  EXPECT_FALSE(safe.FindChild("Canvas")->activeSelf());
  EXPECT_FALSE(safe.GetComponent<engine::BoxCollider>()->enabled());
  ASSERT_TRUE(StepUntil([&] { return GameManager::instance(world)->data.firstKey; }, 2));
  EXPECT_FALSE(open.FindChild("Ключ")->activeSelf());
  EXPECT_TRUE(Object("Ванная").FindChild("Шкафчик/Ключ_в_замке")->activeSelf());
  ASSERT_TRUE(StepUntil([&] { return PlayerAnimator().GetBool("victory"); }, 30));
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// On a touch screen the close-up's keys type the code: pressing 4, 0 and 5 opens the safe.
TEST_F(SandboxTest, TheKeysOfTheCloseUpOpenTheSafe) {
  ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Sandbox"; }, 2));
  engine::GameObject& safe = Object("Сейф");
  Object("Player").transform().SetPosition({10.3f, 0.0f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return safe.FindChild("Canvas")->activeSelf(); }, 1));
  auto& input = world.Service<engine::Input>();
  // Each key's middle on the pointer's screen: half its place on the 1920x1080 canvas.
  for (const char* digit : {"4", "0", "5"}) {
    engine::UiFrame key;
    ASSERT_TRUE(engine::FrameOnCanvas(*safe.FindChild(std::string("Canvas/Кнопка_") + digit),
                                      16.0f / 9.0f, key));
    const engine::UiRect r = key.OnCanvas();
    const glm::vec2 point = (r.min + r.max) * 0.25f;
    input.Push(engine::InputEvent::PointerDown(point));
    world.Frame(kDt);
    input.Push(engine::InputEvent::PointerUp(point));
    world.Frame(kDt);
  }
  world.Frame(kDt);
  EXPECT_TRUE(safe.FindChild("Открытый")->activeSelf());
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// The won demo's figures (see the scoring test above) reach the results panel's fields.
TEST_F(SandboxTest, TheResultsPanelShowsTheWonRunsFigures) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.Find("Stats") != nullptr; }, 40));
  world.Frame(kDt);  // the fields start in the frame after the panel opens
  const GameManager::Data& d = GameManager::instance(world)->data;
  ASSERT_NEAR(d.curTime, 5.4666f, 1e-3f);
  ASSERT_EQ(d.curScore, 52369);
  auto text = [&](const char* name) {
    engine::GameObject* field = Object("Stats").FindChild(name);
    return field ? field->GetComponent<engine::Text>()->text : std::string("(no ") + name + ")";
  };
  EXPECT_EQ(text("Time"), "00:05:46");
  // The sandbox has one toilet of the five a level has.
  EXPECT_EQ(text("Goals"), "1/5");
  EXPECT_EQ(text("Score"), "52369");
  EXPECT_EQ(text("Coefficient"), "0");  // neither skillcheck was passed
  // The sandbox keeps no best time of its own.
  EXPECT_EQ(text("BestTime"), "--/--/--");
  // A fresh record plays in English; the labels follow it.
  EXPECT_EQ(text("TimeLabel"), "Time");
  EXPECT_EQ(text("CoefficientLabel"), "Skill, %");
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Every figure of the results panel stands under a label of its own; the medal is the panel's
// one, and the gauges' icons go with the gauges.
TEST_F(SandboxTest, EveryFigureOfTheResultsPanelHasItsLabel) {
  Play("Sandbox.input");
  ASSERT_TRUE(StepUntil([&] { return world.Find("Stats") != nullptr; }, 40));
  world.Frame(kDt);
  engine::GameObject& stats = Object("Stats");
  int figures = 0;
  for (const auto& child : stats.children()) {
    const bool figure = child->GetComponent<game::Pooling>() || child->name() == "Coefficient";
    if (!figure || !child->activeSelf()) continue;
    ++figures;
    EXPECT_NE(child->GetComponent<game::Pooling>() ? child->GetComponent<game::Pooling>()->poolType
                                                   : game::Pooling::PoolType::Score,
              game::Pooling::PoolType::Medal)
        << child->name() << " is a second medal";
    engine::GameObject* label = stats.FindChild(child->name() + "Label");
    ASSERT_NE(label, nullptr) << child->name() << " has no label";
    EXPECT_FALSE(label->GetComponent<engine::Text>()->text.empty()) << child->name();
  }
  EXPECT_EQ(figures, 6);  // time, best time, toilets, score, skill, key
  for (const char* icon : {"Gut/Значок", "Clock/Значок"}) {
    EXPECT_EQ(Object("Canvas").FindChild(icon)->GetComponent<engine::Image>()->color.a, 0.0f)
        << icon;
  }
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Escape opens the pause panel: its title and three buttons, Resume lets the game run again.
TEST_F(SandboxTest, ThePausePanelHasItsTitleAndResumeLetsTheGameRun) {
  StartPlaying();
  PressEscape();
  ASSERT_TRUE(Menu().isPaused);
  EXPECT_EQ(TextOf("Panel/Title"), "Pause");
  EXPECT_EQ(TextOf("Panel/ResumeB/Надпись"), "Resume");
  EXPECT_EQ(TextOf("Panel/SettingsB/Надпись"), "Settings");
  EXPECT_EQ(TextOf("Panel/MenuB/Надпись"), "Menu");
  Click("Panel/ResumeB");
  ASSERT_TRUE(StepUntil([&] { return !Menu().isPaused; }, 0.5));
  EXPECT_EQ(world.clock().timeScale, 1.0f);
  EXPECT_FALSE(Menu().panel->activeSelf());
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Without a pointer the pause panel works from the keys: the first arrow shows the focus on
// Resume, the next moves it to Settings, Enter opens the page; there Enter on Back returns.
TEST_F(SandboxTest, TheKeyboardWorksThePausePanel) {
  StartPlaying();
  PressEscape();
  ASSERT_TRUE(Menu().isPaused);
  engine::GameObject& page = *Object("Canvas").FindChild("Panel/======SETTINGS======");
  PressKey(engine::Key::Down);
  PressKey(engine::Key::Down);
  PressKey(engine::Key::Enter);
  ASSERT_TRUE(StepUntil([&] { return page.activeSelf(); }, 0.5));
  for (int tabs = 0; tabs < 12 && !page.FindChild("BackB/FocusOutline"); ++tabs)
    PressKey(engine::Key::Tab);
  ASSERT_NE(page.FindChild("BackB/FocusOutline"), nullptr);
  PressKey(engine::Key::Enter);
  ASSERT_TRUE(StepUntil([&] { return !page.activeSelf(); }, 0.5));
  EXPECT_TRUE(Menu().isPaused);
  PressKey(engine::Key::Up);
  PressKey(engine::Key::Up);
  PressKey(engine::Key::Enter);
  ASSERT_TRUE(StepUntil([&] { return !Menu().isPaused; }, 0.5));
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Settings opens the settings page over the pause panel; its Back leads back to the pause panel,
// still paused. A volume step shows at once on the page.
TEST_F(SandboxTest, SettingsFromThePausePanelAndBackReturnsToIt) {
  StartPlaying();
  PressEscape();
  Click("Panel/SettingsB");
  engine::GameObject& page = *Object("Canvas").FindChild("Panel/======SETTINGS======");
  ASSERT_TRUE(StepUntil([&] { return page.activeSelf(); }, 0.5));
  EXPECT_EQ(TextOf("Panel/======SETTINGS======/Title"), "Settings");
  const std::int32_t music = GameManager::instance(world)->data.volMusic;
  const std::string shown = TextOf("Panel/======SETTINGS======/Music/Value");
  EXPECT_EQ(shown, std::to_string(music));
  Click("Panel/======SETTINGS======/Music/Minus");
  ASSERT_TRUE(
      StepUntil([&] { return GameManager::instance(world)->data.volMusic == music - 1; }, 0.5));
  EXPECT_EQ(TextOf("Panel/======SETTINGS======/Music/Value"), std::to_string(music - 1));

  Click("Panel/======SETTINGS======/BackB");
  ASSERT_TRUE(StepUntil([&] { return !page.activeSelf(); }, 0.5));
  EXPECT_TRUE(Menu().isPaused);
  EXPECT_TRUE(Menu().panel->activeSelf());
  EXPECT_EQ(world.clock().timeScale, 0.0f);
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Menu on the pause panel lets the clock run again so that the loading screen slides in and the
// main menu loads.
TEST_F(SandboxTest, MenuOnThePausePanelGoesToTheMainMenu) {
  StartPlaying();
  PressEscape();
  ASSERT_TRUE(Menu().isPaused);
  Click("Panel/MenuB");
  EXPECT_TRUE(StepUntil([&] { return world.activeSceneName() == "MainMenu"; }, 2));
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// The bonus cloud's label changes colour from green to red: a dark ring keeps each of them
// readable on the light cloud.
TEST_F(SandboxTest, TheBonusCloudsLabelIsRingedInTheDarkOutline) {
  StartPlaying();
  engine::GameObject* zoneObject = Object("Toilet").FindChild("ToiletZone");
  ASSERT_NE(zoneObject, nullptr);
  auto* zone = zoneObject->GetComponent<game::SimpleTrigger>();
  ASSERT_NE(zone, nullptr);
  ASSERT_TRUE(zone->bonusCloud);
  engine::GameObject* label = zone->bonusCloud->FindChild("Cloud/Label");
  ASSERT_NE(label, nullptr);
  const auto* text = label->GetComponent<engine::Text>();
  EXPECT_GT(text->outlineWidth, 0.05f * static_cast<float>(text->fontSize));
  EXPECT_EQ(text->outlineColor.a, 1.0f);
  EXPECT_LT(text->outlineColor.r + text->outlineColor.g + text->outlineColor.b, 0.6f);
}

// The level music ducks under the grandmother's talk and comes back once her phrase has ended
// with the player out of earshot.
TEST_F(SandboxTest, TheMusicDucksWhileAPhraseIsSpokenAndComesBackAfter) {
  StartPlaying();
  auto& audio = world.Service<engine::Audio>();
  const engine::AudioMixerGroup& music = *audio.mixer().FindGroup("Music");
  const auto voiceHeard = [&] {
    const auto playing = audio.PlayingSources();
    return std::any_of(playing.begin(), playing.end(), [](const engine::AudioSource* s) {
      return s->outputGroup().name() == "Voice";
    });
  };
  ASSERT_TRUE(StepUntil(voiceHeard, 3));
  testing_support::Step(world, 6, kDt);
  EXPECT_NEAR(music.duckDb, -8.0f, 0.01f);

  // Out of the talk's zone the phrase plays to its end and no other follows.
  Object("Player").transform().SetPosition({16.0f, 0.0f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return !voiceHeard(); }, 10));
  EXPECT_LT(music.duckDb, 0.0f);
  testing_support::Step(world, 20, kDt);
  EXPECT_FLOAT_EQ(music.duckDb, 0.0f);
  EXPECT_FALSE(Errors()) << world.log().recent().back();
}

// Every word the shared HUD shows follows the language, panels and hints alike; figures and signs
// do not need to.
TEST_F(SandboxTest, EveryWordOfTheHudFollowsTheLanguage) {
  StartPlaying();
  std::vector<const engine::GameObject*> pending{&Object("Canvas")};
  int words = 0;
  while (!pending.empty()) {
    const engine::GameObject* object = pending.back();
    pending.pop_back();
    for (const auto& child : object->children()) pending.push_back(child.get());
    const auto* text = object->GetComponent<engine::Text>();
    const bool word = text && std::any_of(text->text.begin(), text->text.end(), [](char c) {
                        // A Latin letter, or the first byte of a Cyrillic one.
                        const auto byte = static_cast<unsigned char>(c);
                        return std::isalpha(byte) || byte == 0xD0 || byte == 0xD1;
                      });
    if (!word || object->GetComponent<game::Pooling>()) continue;
    ++words;
    EXPECT_NE(object->GetComponent<game::VariableLanguage>(), nullptr)
        << object->Path() << " shows \"" << text->text << "\" in one language only";
  }
  EXPECT_GT(words, 20);
}

}  // namespace
