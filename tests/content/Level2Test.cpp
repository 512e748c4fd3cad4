// Level 2's mechanisms played through the real content: the cups in the sticky note's order open
// the boss's toilet, the disabled toilet's door is locked and free by turns, the key is taken
// from the boss's desk in passing, plaster falls over the roof stairs, and the colleagues and the
// boss set off for the toilets when their time comes.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/SpawnRockSystem.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "game/level/InteractObject.h"
#include "game/level/Soup.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kFirstFloor = 12.0f;

class Level2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
    ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
    world.LoadScene("Level2");
    // The scene is in once the kitchen's puzzle has drawn its order.
    for (int frame = 0; frame < 300 && !Loaded(); ++frame) world.Frame(kDt);
    ASSERT_TRUE(Loaded());
  }
  void TearDown() override { EXPECT_FALSE(world.log().Contains("error in")); }

  void Play(const std::string& script) {
    auto parsed = engine::InputScript::Parse(script, "level 2 play");
    ASSERT_TRUE(parsed.script) << parsed.error;
    world.Service<engine::Input>().Play(std::move(*parsed.script));
  }
  void Step(double seconds) { testing_support::Step(world, static_cast<int>(seconds * 60), kDt); }
  const game::GameManager::Data& Record() { return game::GameManager::instance(world)->data; }
  bool Active(const char* name) const { return world.Find(name) != nullptr; }
  void PlacePlayer(float x, float y) { world.Find("Player")->transform().SetPosition({x, y, 0}); }
  bool Blocked(const char* door) {
    return world.Find(door)->GetComponent<game::InteractObject>()->block;
  }
  bool Loaded() {
    const engine::GameObject* cups = world.Find("Кружки");
    return cups && !cups->GetComponent<game::Soup>()->rightSequence.empty();
  }
  const game::Soup& Cups() { return *world.Find("Кружки")->GetComponent<game::Soup>(); }
  // The cup that comes at turn k of the drawn order, by its place on the counter (names are
  // unique in the level, so objects are found by name alone).
  std::string CupAtTurn(std::size_t k) {
    return "Кружка_" + std::to_string(Cups().rightSequence[k] + 1);
  }
  // Walks to the named cup and uses it.
  void UseCup(const std::string& cup) {
    PlacePlayer(world.Find(cup)->transform().position().x - 0.2f, kFirstFloor);
    Step(0.8);
    Play("0.05 press space\n");
    Step(0.8);
  }

  testing_support::TempDir dir;
  engine::World world;
};

// The note shows the drawn order, the boss's mug first. A wrong cup leaves the door locked; the
// three in the note's order unlock it.
TEST_F(Level2Test, TheCupsInTheNotesOrderOpenTheBossesToilet) {
  ASSERT_EQ(Cups().rightSequence.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string place = "Место_" + std::to_string(k + 1);
    EXPECT_EQ(world.Find(place.c_str())->GetComponent<engine::SpriteRenderer>()->sprite,
              Cups().sprites[static_cast<std::size_t>(Cups().rightSequence[k])])
        << place;
  }
  EXPECT_EQ(CupAtTurn(0), "Кружка_1");  // the boss's mug
  EXPECT_TRUE(Blocked("Дверь_туалета_шефа"));

  UseCup("Кружка_1");
  UseCup(CupAtTurn(2));  // the third cup second: wrong, back to the start
  EXPECT_EQ(Cups().cur, 0);
  EXPECT_TRUE(Blocked("Дверь_туалета_шефа"));

  for (std::size_t k = 0; k < 3; ++k) UseCup(CupAtTurn(k));
  EXPECT_FALSE(Blocked("Дверь_туалета_шефа"));
  EXPECT_FALSE(Active("Шеф_заперто"));
}

// Locked at the start, free from 12 s, locked again from 30 s, free again from 40 s; the sign
// on the door says which. The breather pause at 30 s is answered as a player would.
TEST_F(Level2Test, TheDisabledToiletsDoorIsLockedAndFreeByTurns) {
  const auto expect = [&](bool locked, const char* when) {
    EXPECT_EQ(Blocked("Дверь_инвалидного"), locked) << when;
    EXPECT_EQ(Active("Занято"), locked) << when;
    EXPECT_EQ(Active("Свободно"), !locked) << when;
  };
  expect(true, "at the start");
  Step(12.5);
  expect(false, "at 12.7 s");
  Step(18.0);
  Play("0.30 click 480 230\n");
  Step(2.0);
  expect(true, "at 32 s");
  Step(9.0);
  expect(false, "at 41 s");
}

// Walking past the boss's desk takes the key from its drawer, which is then shown open; the key
// is Level 2's in the record.
TEST_F(Level2Test, TheKeyIsTakenFromTheBossesDeskInPassing) {
  PlacePlayer(110.0f, kFirstFloor);
  Step(0.5);
  EXPECT_FALSE(Record().secondKey);
  Play("0.05 hold right\n2.00 release right\n");
  Step(2.5);
  EXPECT_TRUE(Record().secondKey);
  EXPECT_FALSE(Record().firstKey);
  EXPECT_TRUE(Active("Стол_шефа_открыт"));
  EXPECT_FALSE(Active("Ключ"));
}

// The plaster falls only while the player is on the roof stairs under the holes.
TEST_F(Level2Test, PlasterFallsWhileThePlayerClimbsToTheRoof) {
  const auto& rocks = *world.Find("Обвал")->GetComponent<game::SpawnRockSystem>();
  EXPECT_FALSE(rocks.isActive);
  PlacePlayer(124.5f, kFirstFloor);
  Step(0.5);
  Play("0.05 hold right\n5.00 release right\n");
  Step(1.5);
  EXPECT_TRUE(rocks.isActive);
  Step(5.0);
  EXPECT_FALSE(rocks.isActive);
  EXPECT_GT(world.Find("Player")->transform().position().y, 20.0f);  // up on the roof
}

// The colleagues with coffee and the boss set off when their clocks run out: the colleagues to
// the staff cubicles and back, the boss from the meeting room to his office.
TEST_F(Level2Test, TheColleaguesAndTheBossSetOffWhenTheirTimeComes) {
  engine::GameObject& colleague = *world.Find("Коллега_1");
  engine::GameObject& boss = *world.Find("Начальник");
  world.Find("Кофе_коллеги_1")->GetComponent<game::Timer>()->timeLeft = 0.1f;
  world.Find("Шеф_уходит")->GetComponent<game::Timer>()->timeLeft = 0.1f;
  float farthest = 0.0f;
  for (int frame = 0; frame < 25 * 60; ++frame) {
    world.Frame(kDt);
    farthest = std::max(farthest, colleague.transform().position().x);
  }
  EXPECT_GT(farthest, 52.0f);                                       // at the first cubicle
  EXPECT_LT(colleague.transform().position().x, farthest - 10.0f);  // and back to his desk
  EXPECT_GT(boss.transform().position().x, 115.0f);                 // in his office
}

}  // namespace
