// The rigs of the sandbox as the shared animator controllers play them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Replays recorded input in the Sandbox scene and checks which leg poses and animator states the
// rigs go through. Play loads the scene and hands the script to the input service, so it has to
// come before anything that steps or reads the world. From then on the frames a test runs,
// directly or through States, move the game and the script forward together.
constexpr float kDt = 1.0f / 60.0f;

// The order matters: an index here becomes a digit in the walking test, 0 for standing and 1 to 4
// for the steps.
constexpr std::array<const char*, 5> kLegs{"Ноги_стоит", "Ноги_шаг_1", "Ноги_шаг_2",
                                           "Ноги_шаг_3 (спереди тела)", "Ноги_шаг_4"};

class CharacterRigAnimationTest : public ::testing::Test {
 protected:
  void Play(const char* demo) {
    ASSERT_EQ(testing_support::StartFromTheMenu(world, dir.path(), "Sandbox"), std::nullopt);
    auto parsed = engine::InputScript::Load(std::string(GUTRUN_CONTENT_DIR "/demos/") + demo);
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
    world.Frame(kDt);
    ASSERT_EQ(world.activeSceneName(), "Sandbox");
  }

  // The leg poses shown, by their index in kLegs.
  std::vector<int> Shown(const engine::GameObject& rig) const {
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(kLegs.size()); ++i) {
      // A pose under an inactive parent counts as hidden too.
      if (rig.FindChild(kLegs[i])->activeInHierarchy()) shown.push_back(i);
    }
    return shown;
  }

  // The states the layer went through, each once in a row.
  std::vector<std::string> States(const char* object, const char* layer, int frames) {
    std::vector<std::string> states;
    for (int i = 0; i < frames; ++i) {
      world.Frame(kDt);
      auto* animator = world.Find(object)->GetComponent<engine::Animator>();
      const std::string now(animator->CurrentState(layer));
      // Idle, idle, walk, walk, idle would give idle, walk, idle: a state returned to is listed
      // again.
      if (states.empty() || states.back() != now) states.push_back(now);
    }
    return states;
  }

  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(CharacterRigAnimationTest, ThePlayerWalkingStepsThroughTheFourLegPosesOneAtATime) {
  Play("Sandbox.input");
  const engine::GameObject* player = world.Find("Player");
  std::vector<int> order;
  for (int frame = 0; frame < 4 * 60; ++frame) {  // right is held from 0.2 s
    world.Frame(kDt);
    const std::vector<int> shown = Shown(*player);
    ASSERT_EQ(shown.size(), 1u) << "frame " << frame << ": every leg pose or none";
    // Repeats are dropped, so how many frames a pose lasts does not matter.
    if (order.empty() || order.back() != shown[0]) order.push_back(shown[0]);
  }
  std::string walked;
  for (int pose : order) walked += std::to_string(pose);
  // Two whole cycles in a row: 0123412341 passes, while a skipped pose or a return to standing
  // between them breaks the match.
  EXPECT_NE(walked.find("12341234"), std::string::npos) << walked;
}

TEST_F(CharacterRigAnimationTest, ThePlayerWalksSitsOnTheToiletAndWins) {
  Play("Sandbox.input");
  const std::vector<std::string> states = States("Player", "Base", 20 * 60);
  std::string seen;
  for (const std::string& s : states) seen += s + " ";
  EXPECT_NE(seen.find("walk"), std::string::npos) << seen;
  const std::size_t sit = seen.find("sit ");
  ASSERT_NE(sit, std::string::npos) << seen;
  // Searching from the sit onwards makes the order count: a victory before it would not do.
  EXPECT_NE(seen.find("victory", sit), std::string::npos) << seen;
  EXPECT_EQ(states.back(), "victory");
}

TEST_F(CharacterRigAnimationTest, ALostLevelSlumpsThePlayerAndTheNeighbour) {
  Play("Sandbox-lose.input");
  EXPECT_EQ(States("Player", "Base", 75 * 60).back(), "gameOver");
  // States has already run the 4500 frames, so the neighbour is read at the same moment as the
  // player's last state.
  auto* neighbour = world.Find("Сосед")->GetComponent<engine::Animator>();
  EXPECT_EQ(neighbour->CurrentState("Base"), "gameOver");
}

}  // namespace
