// The main menu's leaderboard: opened and closed by its buttons, showing the best runs kept in
// the save record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/LeaderboardUI.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The buttons' centres on the 960x540 reference screen (the menu's canvas is 1920x1080).
constexpr glm::vec2 kOpen{900.0f, 480.0f};
// Twice these values gives the canvas position: 750, 475 here is 1500, 950 there. The clicks go to
// fixed points, so moving either button in the menu scene means changing its constant.
constexpr glm::vec2 kClose{750.0f, 475.0f};

class MenuLeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing_support::StartAtTheMenu(world, dir.path()), std::nullopt);
    testing_support::Step(world, 2, kDt);
    // A key takes the first-launch card away and shows the title page.
    world.Service<engine::Input>().Push(engine::InputEvent::KeyDown(engine::Key::Space));
    // The press gets this frame to itself; the release pushed next is handled in the first frame
    // of the wait below.
    world.Frame(kDt);
    world.Service<engine::Input>().Push(engine::InputEvent::KeyUp(engine::Key::Space));
    ASSERT_TRUE(testing_support::StepUntil(
        world, [&] { return world.Find("Title") != nullptr; }, 3.0, kDt));
  }

  // Returns right after the frame of the release without waiting for the button's action, so
  // callers wait for the panel with StepUntil.
  void Click(glm::vec2 at) {
    auto& input = world.Service<engine::Input>();
    input.Push(engine::InputEvent::PointerMove(at));
    input.Push(engine::InputEvent::PointerDown(at));
    world.Frame(kDt);
    input.Push(engine::InputEvent::PointerUp(at));
    world.Frame(kDt);
  }

  // Relies on the world's Find giving null for the panel while it is closed.
  bool Shown() {
    engine::GameObject* panel = world.Find("Leaderboard");
    return panel != nullptr;
  }

  // Reads rows numbered from 1, so Name with 3 rows means Name1 to Name3. The panel must be open,
  // because the pointer found here is used unchecked.
  std::vector<std::string> Column(const char* prefix, int rows) {
    engine::GameObject* panel = world.Find("Leaderboard");
    std::vector<std::string> out;
    for (int i = 1; i <= rows; ++i) {
      engine::GameObject* row = panel->FindChild(prefix + std::to_string(i));
      out.push_back(row->GetComponent<engine::Text>()->text);
    }
    return out;
  }

  // Declared before the world so that the save folder outlives it.
  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(MenuLeaderboardTest, TheTrophyOpensTheBestRunsAndTheCrossClosesThem) {
  game::GameManager::Data& d = game::GameManager::Get(world).data;
  // Level 2 gets both the better time and the higher score, so it must come first although its
  // level number is higher. Level 3 has no run, which leaves the third row empty.
  d.firstTime = 61.4f;
  d.firstScore = 52340;
  d.secondTime = 48.9f;
  d.secondScore = 88710;
  EXPECT_FALSE(Shown());

  Click(kOpen);
  ASSERT_TRUE(testing_support::StepUntil(
      world, [&] { return Shown(); }, 1.0, kDt));
  world.Frame(kDt);
  engine::GameObject* panel = world.Find("Leaderboard");
  EXPECT_EQ(panel->FindChild("Heading")->GetComponent<engine::Text>()->text, "Top 9");
  EXPECT_EQ(Column("Name", 3),
            (std::vector<std::string>{"1. Level 2, 48.9 s", "2. Level 1, 61.4 s", ""}));
  EXPECT_EQ(Column("Score", 3), (std::vector<std::string>{"88710", "52340", ""}));
  EXPECT_EQ(panel->GetComponent<engine::Image>()->sprite.name, "board_panel_global");

  Click(kClose);
  EXPECT_TRUE(testing_support::StepUntil(
      world, [&] { return !Shown(); }, 1.0, kDt));

  // Shown again, it reads the record as it is then.
  d.thirdTime = 40.0f;
  // Written to the live record while the panel is closed. With 99000 points Level 3 must take the
  // first row and push the other two down by one.
  d.thirdScore = 99000;
  Click(kOpen);
  ASSERT_TRUE(testing_support::StepUntil(
      world, [&] { return Shown(); }, 1.0, kDt));
  EXPECT_EQ(Column("Name", 3), (std::vector<std::string>{"1. Level 3, 40.0 s", "2. Level 2, 48.9 s",
                                                         "3. Level 1, 61.4 s"}));
  EXPECT_FALSE(world.log().Contains("error in"));
}

}  // namespace
