// Level 1's two puzzles played through the real content: the neighbour's newspaper opens his
// bathroom, and the code from the fridge note opens the cellar safe, whose key opens the
// caretaker's WC.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class Level1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing_support::StartFromTheMenu(world, dir.path(), "Level1"), std::nullopt);
  }

  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script, "level 1 play");
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
  }
  void Step(double seconds) { testing_support::Step(world, static_cast<int>(seconds * 60), kDt); }
  const game::GameManager::Data& Record() { return game::GameManager::instance(world)->data; }
  bool Active(const char* name) const { return world.Find(name) != nullptr; }

  testing_support::TempDir dir;
  engine::World world;
};

// Straight to the letterbox for the paper, up the stairs, the neighbour's thanks, his toilet.
TEST_F(Level1Test, TheNewspaperOpensTheNeighboursBathroom) {
  Play(
      "0.30 hold right\n6.95 release right\n7.20 press space\n7.55 press space\n"
      "8.30 hold right\n16.40 release right\n"
      "21.00 hold right\n25.50 release right\n25.70 press space\n26.05 press space\n");
  Step(17.0);
  EXPECT_FALSE(Active("Газета"));
  EXPECT_TRUE(Active("Дверь_санузла"));  // he is still saying thank you
  Step(10.0);
  EXPECT_FALSE(Active("Дверь_санузла"));
  EXPECT_TRUE(Record().curGoals[1]);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// Without the code the caretaker's door stays shut; with it the safe opens and the key is taken.
TEST_F(Level1Test, TheCodeFromTheFridgeOpensTheSafeAndItsKeyTheCaretakersWc) {
  Play(
      "0.30 hold right\n7.45 release right\n7.80 press space\n8.15 press space\n"
      "8.60 hold right\n12.00 release right\n"
      "12.30 type 405\n13.50 hold right\n16.20 release right\n16.50 press space\n"
      "16.85 press space\n");
  Step(12.2);
  EXPECT_TRUE(Active("Дверь_каморки"));
  EXPECT_FALSE(Record().firstKey);
  Step(6.0);
  EXPECT_TRUE(Record().firstKey);
  EXPECT_FALSE(Active("Дверь_каморки"));
  EXPECT_TRUE(Record().curGoals[4]);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// His clock is set to half the countdown; brought forward here, he walks to the cellar door,
// goes down, looks in at his WC and walks back along the cellar.
TEST_F(Level1Test, TheCaretakerWalksDownToHisWcWhenHisTimeComes) {
  Step(0.5);
  engine::GameObject& caretaker = *world.Find("Дворник");
  const float startY = caretaker.transform().position().y;
  world.Find("Часы_дворника")->GetComponent<game::Timer>()->timeLeft = 0.1f;
  float deepest = startY;
  float farthest = 0.0f;
  for (int frame = 0; frame < 25 * 60; ++frame) {
    world.Frame(kDt);
    const glm::vec3 at = caretaker.transform().position();
    deepest = std::min(deepest, at.y);
    if (at.y < startY - 10.0f) farthest = std::max(farthest, at.x);
  }
  EXPECT_LT(deepest, startY - 10.0f);                              // down in the cellar
  EXPECT_GT(farthest, 76.0f);                                      // as far as his WC
  EXPECT_LT(caretaker.transform().position().x, farthest - 5.0f);  // and back out of it
  EXPECT_FALSE(world.log().Contains("error in"));
}

}  // namespace
