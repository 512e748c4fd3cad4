/*
 * Tests a leaderboard panel whose rows are pairs of name and score texts, filled from a global
 * list and an "around" list of entries. Most tests set the lists, run one frame so that the panel
 * starts, ask for a layout by operation name, and read back the text columns, some also the
 * image's sprite. Starting blanks the rows, so it has to come before the layout. The last tests
 * load panels from scene text, first a good one and then ones that must be refused with a given
 * message.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/ui/LeaderboardUI.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::LeaderboardUI;
using Train = game::LeaderboardUI::Train;
using Rows = std::vector<std::string>;

namespace {

std::string LogText(engine::World& world) {
  std::string out;
  for (const std::string& line : world.log().recent()) out += line + "\n";
  return out;
}

// A panel of a heading and nine rows, each row a name text and a score text, as the menu has.
class LeaderboardUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    world.assets().Add("global", std::make_shared<engine::Sprite>());
    world.assets().Add("around", std::make_shared<engine::Sprite>());
  }

  // Builds the panel in code, with userRaws[i] and scoreRaws[i] forming row i. Row 0 is the
  // heading, so the default of 10 leaves nine rows for entries. No frame has run on return, so a
  // test can still set the lists before the panel starts.
  LeaderboardUI& Build(std::size_t rows = 10) {
    engine::GameObject* panel = world.CreateObject("Panel");
    image = panel->AddComponent<engine::Image>();
    LeaderboardUI& board = *panel->AddComponent<LeaderboardUI>();
    board.globalSprite = {"global", world.assets().Find<engine::Sprite>("global")};
    board.aroundSprite = {"around", world.assets().Find<engine::Sprite>("around")};
    for (std::size_t i = 0; i < rows; ++i) {
      board.userRaws.push_back(Row(*panel, "User" + std::to_string(i)));
      board.scoreRaws.push_back(Row(*panel, "Score" + std::to_string(i)));
    }
    return board;
  }

  // Each row starts with a text of its own, so a row the panel leaves alone shows.
  engine::Ref<engine::Text> Row(engine::GameObject& panel, const std::string& name) {
    engine::Text* text = world.CreateObject(name, &panel)->AddComponent<engine::Text>();
    text->text = "old " + name;
    return text->ref<engine::Text>();
  }

  // Follows each reference without a check, so a column with a destroyed text has to be read row
  // by row instead.
  static Rows Texts(std::span<const engine::Ref<engine::Text>> column) {
    Rows out;
    for (const auto& row : column) out.push_back(row->text);
    return out;
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::Image* image = nullptr;
};

// Adds empty strings up to count, so a case lists just its leading rows while the comparison still
// covers the blank ones: {"Top 9", "1. Ann"} becomes ten rows, the last eight empty.
Rows Padded(Rows rows, std::size_t count = 10) {
  rows.resize(count);
  return rows;
}

// Makes entries that can be told apart by rank, name and score: Numbered(2, "G") holds (1, "G1",
// 100) and (2, "G2", 200).
engine::List<Train> Numbered(int count, const char* prefix) {
  engine::List<Train> out;
  for (int i = 1; i <= count; ++i) out.emplace_back(i, prefix + std::to_string(i), 100 * i);
  return out;
}

TEST_F(LeaderboardUITest, StartingClearsEveryRow) {
  LeaderboardUI& board = Build();
  world.Frame(0.02f);
  EXPECT_EQ(Texts(board.userRaws), Rows(10));
  EXPECT_EQ(Texts(board.scoreRaws), Rows(10));
}

// op names the operation to ask for; left and right are the expected name and score columns from
// the heading down, so the same index in both is the same row.
struct LayoutCase : testing_support::NamedCase {
  const char* op;
  engine::List<Train> global;
  engine::List<Train> around;
  const char* sprite;
  Rows left;
  Rows right;
};

// LeaderboardUITest already derives from gtest's Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class LeaderboardLayoutTest : public LeaderboardUITest,
                              public ::testing::WithParamInterface<LayoutCase> {};

// The public layout is asked for by event lists; the others only by the panel's own timed
// calls, the one way a scene's game reaches them.
void AskFor(LeaderboardUI& board, const std::string& op) {
  const engine::OperationInfo* info = board.type().FindOperation(op);
  // A failed assertion here leaves AskFor but not the calling test, which goes on to its own
  // checks.
  ASSERT_NE(info, nullptr) << op;
  if (info->isPrivate) {
    // This is a timed call even with a delay of zero, so callers run a frame before they look at
    // the rows.
    board.Invoke(op, 0.0f);
  } else {
    testing_support::CallByName(board, op);
  }
}

// The panel starts, then it is asked for a layout; the next frame shows it.
TEST_P(LeaderboardLayoutTest, ShowsTheLayoutsRows) {
  const LayoutCase& c = GetParam();
  LeaderboardUI& board = Build();
  board.globalUsers = c.global;
  board.aroundUsers = c.around;
  world.Frame(0.02f);
  AskFor(board, c.op);
  world.Frame(0.02f);
  EXPECT_FALSE(world.log().Contains("error in")) << LogText(world);
  EXPECT_EQ(image->sprite.name, c.sprite);
  EXPECT_EQ(Texts(board.userRaws), Padded(c.left));
  EXPECT_EQ(Texts(board.scoreRaws), Padded(c.right));
}

// The global layout fills rows 1 to 9, so 12 entries stop at "9. G9". The around layout keeps rows
// 1 to 3 for global entries and row 4 empty, and puts around entries from row 5 on: with a single
// global entry "41. Bo" still stands in row 5, and of seven around entries five fit. Around
// entries show rank and name but no score, hence the shorter right column.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LeaderboardLayoutTest,
    ::testing::Values(
        LayoutCase{"BothListsEmptyShowOnlyTheHeading", "Refresh", {}, {}, "global", {"Top 9"}, {}},
        LayoutCase{"AGlobalEntryShowsRankNameAndScore",
                   "Refresh",
                   {Train(1, "Ann", 1200)},
                   {},
                   "global",
                   {"Top 9", "1. Ann"},
                   {"", "1200"}},
        LayoutCase{"TheGlobalLayoutShowsNoAroundEntries",
                   "RefreshLikeGlobal",
                   Numbered(2, "G"),
                   Numbered(2, "A"),
                   "global",
                   {"Top 9", "1. G1", "2. G2"},
                   {"", "100", "200"}},
        LayoutCase{"AGlobalListLongerThanTheRowsFillsTheRowsAndStops",
                   "Refresh",
                   Numbered(12, "G"),
                   {},
                   "global",
                   {"Top 9", "1. G1", "2. G2", "3. G3", "4. G4", "5. G5", "6. G6", "7. G7", "8. G8",
                    "9. G9"},
                   {"", "100", "200", "300", "400", "500", "600", "700", "800", "900"}},
        LayoutCase{"AroundShowsOnlyTheFirstThreeOfFiveGlobalEntries",
                   "RefreshLikeAround",
                   Numbered(5, "G"),
                   {},
                   "around",
                   {"Top 3", "1. G1", "2. G2", "3. G3"},
                   {"", "100", "200", "300"}},
        LayoutCase{"AroundEntriesFollowAnEmptyRowWithoutScores",
                   "RefreshLikeAround",
                   Numbered(1, "G"),
                   {Train(41, "Bo", 70), Train(42, "Cy", 60)},
                   "around",
                   {"Top 3", "1. G1", "", "", "", "41. Bo", "42. Cy"},
                   {"", "100"}},
        LayoutCase{
            "AnAroundListLongerThanTheRowsFillsTheRowsAndStops",
            "RefreshLikeAround",
            Numbered(3, "G"),
            Numbered(7, "A"),
            "around",
            {"Top 3", "1. G1", "2. G2", "3. G3", "", "1. A1", "2. A2", "3. A3", "4. A4", "5. A5"},
            {"", "100", "200", "300"}}),
    testing_support::CaseName{});

// A panel shorter than the lists, as a designer may make it: still no row past its end.
TEST_F(LeaderboardUITest, AShortPanelFillsWhatRowsItHas) {
  // Three rows hold the heading and two entries, so the third global entry finds no row, and the
  // around entries, which begin at row 5, find none at all.
  LeaderboardUI& board = Build(3);
  board.globalUsers = Numbered(5, "G");
  board.aroundUsers = Numbered(5, "A");
  world.Frame(0.02f);
  AskFor(board, "RefreshLikeAround");
  world.Frame(0.02f);
  EXPECT_EQ(Texts(board.userRaws), (Rows{"Top 3", "1. G1", "2. G2"}));
  // Called directly, so the rows can be read without another frame.
  testing_support::CallByName(board, "Refresh");
  EXPECT_EQ(Texts(board.userRaws), (Rows{"Top 9", "1. G1", "2. G2"}));
  EXPECT_EQ(Texts(board.scoreRaws), (Rows{"", "100", "200"}));
  EXPECT_FALSE(world.log().Contains("error in")) << LogText(world);
}

TEST_F(LeaderboardUITest, ARowWhoseTextIsGoneIsLeftOut) {
  LeaderboardUI& board = Build(3);
  board.globalUsers = Numbered(2, "G");
  // The name text of row 1 goes but its score text stays. Entry 1 still uses up that row, so entry
  // 2 lands in row 2 instead of moving up, and "100" is written beside the gap.
  world.Destroy(&board.userRaws[1]->gameObject());
  world.Frame(0.02f);
  testing_support::CallByName(board, "Refresh");
  EXPECT_EQ(board.userRaws[2]->text, "2. G2");
  EXPECT_EQ(board.scoreRaws[1]->text, "100");
  EXPECT_FALSE(world.log().Contains("error in")) << LogText(world);
}

// Entries can also come with the scene, in the form {"rank", "name", "score"}.
TEST_F(LeaderboardUITest, EntriesLoadFromTheScene) {
  // The second entry gives no rank or score, and both read as 0, which makes "0. Nobody" with the
  // score "0". References such as "Panel/U0" name children that come later in the same text.
  ASSERT_EQ(world.LoadSceneText("Board", R"({"objects": [{"name": "Panel", "components": [
      {"type": "Image"},
      {"type": "LeaderboardUI", "fields": {
         "globalUsers": [{"rank": 1, "name": "Ann", "score": 1200}, {"name": "Nobody"}],
         "userRaws": [{"object": "Panel/U0"}, {"object": "Panel/U1"}, {"object": "Panel/U2"}],
         "scoreRaws": [{"object": "Panel/S0"}, {"object": "Panel/S1"}, {"object": "Panel/S2"}]}}],
      "children": [{"name": "U0", "components": [{"type": "Text"}]},
                   {"name": "U1", "components": [{"type": "Text"}]},
                   {"name": "U2", "components": [{"type": "Text"}]},
                   {"name": "S0", "components": [{"type": "Text"}]},
                   {"name": "S1", "components": [{"type": "Text"}]},
                   {"name": "S2", "components": [{"type": "Text"}]}]}]})",
                                "Board.json"),
            std::nullopt);
  LeaderboardUI& board = *world.Find("Panel")->GetComponent<LeaderboardUI>();
  world.Frame(0.02f);
  testing_support::CallByName(board, "Refresh");
  EXPECT_EQ(Texts(board.userRaws), (Rows{"Top 9", "1. Ann", "0. Nobody"}));
  EXPECT_EQ(Texts(board.scoreRaws), (Rows{"", "1200", "0"}));
}

// components is a piece of JSON put inside the panel's component array, so it may hold several
// components parted by commas; error is the text expected right after the object's name.
struct RefusedCase : testing_support::NamedCase {
  const char* components;
  const char* error;
};

class RefusedLeaderboardTest : public ::testing::TestWithParam<RefusedCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }
  testing_support::TempDir dir;
  engine::World world;
};

// Settings the panel cannot show rows with stop the scene from loading, naming the object.
TEST_P(RefusedLeaderboardTest, TheSceneIsRefusedWithAMessageNamingTheObject) {
  const std::string scene = std::string(R"({"objects": [{"name": "Panel", "components": [)") +
                            GetParam().components + R"(], "children": [
      {"name": "A", "components": [{"type": "Text"}]},
      {"name": "B", "components": [{"type": "Text"}]}]}]})";
  const std::optional<std::string> error = world.LoadSceneText("Bad", scene, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(std::string("Bad.json: object 'Panel': ") + GetParam().error),
            std::string::npos)
      << *error;
  // A refused scene leaves no half-built panel in the world.
  EXPECT_EQ(world.Find("Panel"), nullptr);
}

// The last two cases give no rows either, yet expect the message about the list entry: a bad field
// is reported ahead of the missing heading row. A score of 1.5 is refused, not cut to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLeaderboardTest,
    ::testing::Values(
        RefusedCase{"APanelWithoutAnImage", R"({"type": "LeaderboardUI", "fields": {
            "userRaws": [{"object": "Panel/A"}], "scoreRaws": [{"object": "Panel/B"}]}})",
                    "component 'LeaderboardUI': the panel has no Image"},
        RefusedCase{"NoHeadingRow", R"({"type": "Image"}, {"type": "LeaderboardUI"})",
                    "component 'LeaderboardUI': \"userRaws\" has no heading row"},
        RefusedCase{"FewerScoreRowsThanNameRows", R"({"type": "Image"}, {"type": "LeaderboardUI",
            "fields": {"userRaws": [{"object": "Panel/A"}, {"object": "Panel/B"}],
                       "scoreRaws": [{"object": "Panel/B"}]}})",
                    "component 'LeaderboardUI': \"scoreRaws\" has 1 rows beside 2 of "
                    "\"userRaws\""},
        RefusedCase{"AnEntryWithAnUnknownKey", R"({"type": "Image"}, {"type": "LeaderboardUI",
            "fields": {"globalUsers": [{"rank": 1, "nick": "Ann"}]}})",
                    "component 'LeaderboardUI', field 'globalUsers': item 0: unknown key 'nick' "
                    "in an entry"},
        RefusedCase{"AScoreThatIsNotAWholeNumber", R"({"type": "Image"}, {"type": "LeaderboardUI",
            "fields": {"aroundUsers": [{"score": 1.5}]}})",
                    "component 'LeaderboardUI', field 'aroundUsers': item 0: expected a whole "
                    "number, got 1.5"}),
    testing_support::CaseName{});

}  // namespace
