/*
 * Checks that the local leaderboard fills the panel from the best runs in the game manager's data.
 * The fixture builds a hidden panel with a LeaderboardUI and, after it, a LocalLeaderboard; a test
 * writes runs with Record and calls Show, which activates the panel and runs a frame. The levels
 * that were played then appear as entries sorted by score, with the level and its time as the
 * name. The last test loads scenes in which the LeaderboardUI is absent or comes too late, and
 * expects them to be refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/LeaderboardUI.h"
#include "game/ui/LocalLeaderboard.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::GameManager;
using game::LeaderboardUI;
using Rows = std::vector<std::string>;

namespace {

// The record's best run of each level: time and score.
struct Best {
  // An empty Best has time 0 and score 0, which the cases use for a level that was not played.
  float time;
  std::int32_t score;
};

void Record(GameManager::Data& d, Best first, Best second, Best third) {
  d.firstTime = first.time;
  d.firstScore = first.score;
  d.secondTime = second.time;
  d.secondScore = second.score;
  d.thirdTime = third.time;
  d.thirdScore = third.score;
}

// A hidden panel of a heading and four rows, filled from the record, beside the game manager.
class LocalLeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    manager = &testing_support::AddGameManager(world);
    panel = world.CreateObject("Panel");
    // Hidden before it gets its components, so the frame at the end of SetUp doesn't start the
    // panel and its first start falls into a test's first Show.
    panel->SetActive(false);
    panel->AddComponent<engine::Image>();
    board = panel->AddComponent<LeaderboardUI>();
    for (int i = 0; i < 5; ++i) {
      board->userRaws.push_back(Row("User" + std::to_string(i)));
      board->scoreRaws.push_back(Row("Score" + std::to_string(i)));
    }
    // Added after the LeaderboardUI, an order the component insists on when a scene is loaded.
    panel->AddComponent<game::LocalLeaderboard>();
    // Tests write to the manager's data only after this frame, so reading the save can't replace
    // what they wrote.
    world.Frame(0.02f);  // the game manager reads the (missing) save
  }

  engine::Ref<engine::Text> Row(const std::string& name) {
    engine::Text* text = world.CreateObject(name, panel)->AddComponent<engine::Text>();
    return text->ref<engine::Text>();
  }

  void Show() {
    // Showing is all a test does: no layout is called by hand, so the LocalLeaderboard must fill
    // the rows by itself within this one frame.
    panel->SetActive(true);
    world.Frame(0.02f);
  }

  static Rows Texts(std::span<const engine::Ref<engine::Text>> column) {
    Rows out;
    for (const auto& row : column) out.push_back(row->text);
    return out;
  }

  testing_support::TempDir dir;
  engine::World world;
  GameManager* manager = nullptr;
  engine::GameObject* panel = nullptr;
  LeaderboardUI* board = nullptr;
};

struct BestRunsCase : testing_support::NamedCase {
  Best first;
  Best second;
  Best third;
  Rows left;
  Rows right;
};

class LocalLeaderboardRowsTest : public LocalLeaderboardTest,
                                 public ::testing::WithParamInterface<BestRunsCase> {};

// The first time the panel is shown it has cleared its rows and then shows the record.
TEST_P(LocalLeaderboardRowsTest, TheFirstShowListsTheLevelsBestRunsBestFirst) {
  const BestRunsCase& c = GetParam();
  Record(manager->data, c.first, c.second, c.third);
  Show();
  // Copies, because the case is const; filling them up to five rows also checks that the rows
  // below the last entry are empty.
  Rows left = c.left;
  Rows right = c.right;
  left.resize(5);
  right.resize(5);
  EXPECT_EQ(Texts(board->userRaws), left);
  EXPECT_EQ(Texts(board->scoreRaws), right);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// Ranks are given after sorting, so level 2 alone is "1. Level 2". With scores of 3000, 9000 and
// 3000 the order is level 2, then levels 1 and 3: the tie is settled by the level's number, not by
// time. Times show one decimal.
INSTANTIATE_TEST_SUITE_P(
    Records, LocalLeaderboardRowsTest,
    ::testing::Values(
        BestRunsCase{"NoLevelPlayedShowsOnlyTheHeading", {}, {}, {}, {"Top 9"}, {}},
        BestRunsCase{
            "OneLevelWon", {}, {42.3f, 5000}, {}, {"Top 9", "1. Level 2, 42.3 s"}, {"", "5000"}},
        BestRunsCase{"ThreeLevelsByScoreAndATieInLevelOrder",
                     {61.0f, 3000},
                     {40.5f, 9000},
                     {70.0f, 3000},
                     {"Top 9", "1. Level 2, 40.5 s", "2. Level 1, 61.0 s", "3. Level 3, 70.0 s"},
                     {"", "9000", "3000", "3000"}}),
    testing_support::CaseName{});

TEST_F(LocalLeaderboardTest, ShowingThePanelAgainShowsTheRecordAsItIsThen) {
  Show();
  // The first show starts the panel with no runs recorded. The second must read the data afresh,
  // so the run recorded while the panel was hidden appears.
  EXPECT_EQ(board->userRaws[1]->text, "");
  panel->SetActive(false);
  Record(manager->data, {55.0f, 7000}, {}, {});
  Show();
  EXPECT_EQ(board->userRaws[1]->text, "1. Level 1, 55.0 s");
  EXPECT_EQ(board->scoreRaws[1]->text, "7000");
  // Only the level that was played becomes an entry; the two empty runs add none.
  ASSERT_EQ(board->globalUsers.size(), 1u);
  EXPECT_EQ(board->globalUsers[0].rank, 1);
}

struct RefusedCase : testing_support::NamedCase {
  const char* components;
};

class RefusedLocalLeaderboardTest : public ::testing::TestWithParam<RefusedCase> {};

// The panel clears its rows on its first start, so entries filled before it would be lost.
TEST_P(RefusedLocalLeaderboardTest, NeedsTheLeaderboardBeforeItOnItsObject) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir / "app");
  // The child T gives the LeaderboardUI a text for both of its columns, so its own settings are
  // valid and the refusal comes from the order.
  const std::string scene =
      std::string(R"({"objects": [{"name": "Board", "components": [)") + GetParam().components +
      R"(], "children": [{"name": "T", "components": [{"type": "Text"}]}]}]})";
  const std::optional<std::string> error = world.LoadSceneText("Bad", scene, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Bad.json: object 'Board': component 'LocalLeaderboard': no "
                        "LeaderboardUI before it on the object"),
            std::string::npos)
      << *error;
}

// The second case has both components, but the LocalLeaderboard comes first. It must fail with the
// same message as a board without any LeaderboardUI: being on the object isn't enough.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedLocalLeaderboardTest,
                         ::testing::Values(RefusedCase{"WithoutALeaderboard",
                                                       R"({"type": "LocalLeaderboard"})"},
                                           RefusedCase{"BeforeTheLeaderboard", R"({"type": "Image"},
                          {"type": "LocalLeaderboard"}, {"type": "LeaderboardUI", "fields": {
                          "userRaws": [{"object": "Board/T"}], "scoreRaws": [{"object": "Board/T"}]}})"}),
                         testing_support::CaseName{});

}  // namespace
