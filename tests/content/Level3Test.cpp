// Level 3's puzzles played through the real content: the ticket's code opens the turnstile of the
// paid toilets, a coffee opens the café's toilet, the train leaves at its moment, the startled
// conductor's key opens the staff toilet, and the golden toilet's lock wants all three keys.
// The scripts were timed on the level; a press that meets a skillcheck answers it in its window.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "game/level/InteractObject.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// From the start: the ticket machine, the paid toilets' door, the code panel, the first cubicle.
std::string ToTheCubicle(const std::string& code) {
  return "0.30 hold right\n1.41 release right\n1.53 press space\n2.03 hold right\n4.65 release "
         "right\n"
         "4.77 press space\n5.27 hold left\n6.00 release left\n6.12 type " +
         code + "\n6.62 hold left\n9.38 release left\n10.68 press space\n11.03 press space\n";
}

class Level3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
  }
  void Load() { world.LoadScene("Level3"); }

  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script, "level 3 play");
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
  }
  void Step(double seconds) { testing_support::Step(world, static_cast<int>(seconds * 60), kDt); }
  game::GameManager::Data& Record() { return game::GameManager::instance(world)->data; }
  bool Active(const char* name) const { return world.Find(name) != nullptr; }
  engine::GameObject& Player() { return *world.Find("Player"); }
  void PutPlayerAt(float x) { Player().transform().SetPosition({x, 0.0f, 0.0f}); }

  testing_support::TempDir dir;
  engine::World world;
};

struct TurnstileCase : testing_support::NamedCase {
  const char* code;
  bool opens;
};

class Level3TurnstileTest : public Level3Test,
                            public ::testing::WithParamInterface<TurnstileCase> {};

TEST_P(Level3TurnstileTest, OnlyTheTicketsCodeLetsThePlayerThroughToTheCubicle) {
  Load();
  Play(ToTheCubicle(GetParam().code));
  Step(5.5);
  EXPECT_TRUE(Active("Билет"));                          // printed by the machine
  EXPECT_LT(Player().transform().position().x, -15.0f);  // through the door, before the turnstile
  Step(7.0);
  EXPECT_EQ(Active("Турникет"), !GetParam().opens);
  EXPECT_EQ(Record().curGoals[0], GetParam().opens);
  EXPECT_FALSE(world.log().Contains("error in"));
}

INSTANTIATE_TEST_SUITE_P(Codes, Level3TurnstileTest,
                         ::testing::Values(TurnstileCase{{"TheTicketsCode"}, "405", true},
                                           TurnstileCase{{"AnotherCode"}, "123", false}),
                         testing_support::CaseName());

// Without a coffee the café's toilet door only says it is for customers; after one it opens.
TEST_F(Level3Test, TheCafesToiletIsForCustomersOnly) {
  Load();
  Play("0.30 hold right\n10.75 press space\n11.76 release right\n11.88 press space\n");
  Step(13.0);
  EXPECT_GT(Player().transform().position().x, 50.0f);  // still in the café
  EXPECT_TRUE(Active("Только_для_гостей"));
}

TEST_F(Level3Test, ACoffeeOpensTheCafesToilet) {
  Load();
  Play(
      "0.30 hold right\n10.26 release right\n10.75 press space\n11.10 press space\n"
      "11.60 hold right\n13.36 release right\n13.48 press space\n");
  Step(11.5);
  EXPECT_TRUE(Active("Чашка"));
  Step(3.0);
  EXPECT_LT(Player().transform().position().x, -40.0f);  // in the café's toilet
  EXPECT_FALSE(Active("Только_для_гостей"));
  EXPECT_FALSE(world.log().Contains("error in"));
}

// The train leaves when its clock runs out (brought forward here): off it in time, the level goes
// on and the door is gone; still aboard, the player is carried off and the level is lost.
TEST_F(Level3Test, TheTrainLeavesWithoutThePlayerOnThePlatform) {
  Load();
  Step(0.5);
  PutPlayerAt(130.0f);
  world.Find("Отправление")->GetComponent<game::Timer>()->timeLeft = 0.5f;
  const float trainX = world.Find("Поезд")->transform().position().x;
  Step(10.0);
  EXPECT_GT(world.Find("Поезд")->transform().position().x, trainX + 50.0f);
  EXPECT_FALSE(Active("Дверь_вагона"));
  EXPECT_FALSE(Active("Wasted"));
  EXPECT_FALSE(world.log().Contains("error in"));
}

TEST_F(Level3Test, StayingAboardWhenTheTrainLeavesLosesTheLevel) {
  Load();
  Step(0.5);
  PutPlayerAt(192.0f);
  world.Find("Отправление")->GetComponent<game::Timer>()->timeLeft = 0.5f;
  Step(6.0);
  EXPECT_TRUE(Active("Wasted"));
}

// Running through the pigeons startles the conductor: his key falls, and picking it up keeps
// the third key and unlocks the staff toilet in the underpass.
TEST_F(Level3Test, ThePigeonsMakeTheConductorDropHisKeyWhichOpensTheStaffToilet) {
  Load();
  Step(0.5);
  PutPlayerAt(108.0f);
  EXPECT_TRUE(world.Find("Дверь_служебная")->GetComponent<game::InteractObject>()->block);
  Play("0.70 hold right\n5.20 release right\n");
  Step(6.0);
  EXPECT_TRUE(Record().thirdKey);
  EXPECT_FALSE(Active("Ключ_проводника"));
  EXPECT_FALSE(world.Find("Дверь_служебная")->GetComponent<game::InteractObject>()->block);
  EXPECT_FALSE(world.log().Contains("error in"));
}

struct LockCase : testing_support::NamedCase {
  bool firstKey;
  bool secondKey;
  bool opens;
};

class Level3LockTest : public Level3Test, public ::testing::WithParamInterface<LockCase> {};

// The golden toilet's rope comes down once the third key joins the two from the earlier levels.
TEST_P(Level3LockTest, TheGoldenToiletsLockWantsAllThreeKeys) {
  Load();
  Step(0.5);
  Record().firstKey = GetParam().firstKey;  // kept from the flat and the office
  Record().secondKey = GetParam().secondKey;
  EXPECT_TRUE(Active("Канат"));
  PutPlayerAt(108.0f);
  Play("0.70 hold right\n5.20 release right\n");
  Step(6.0);
  ASSERT_TRUE(Record().thirdKey);
  EXPECT_EQ(Active("Канат"), !GetParam().opens);
  EXPECT_EQ(Active("Замок_открыт"), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Keys, Level3LockTest,
                         ::testing::Values(LockCase{{"AllThreeKeys"}, true, true, true},
                                           LockCase{{"WithoutTheFirstKey"}, false, true, false},
                                           LockCase{{"WithoutTheSecondKey"}, true, false, false}),
                         testing_support::CaseName());

}  // namespace
