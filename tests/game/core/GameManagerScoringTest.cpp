/*
 * Drives GameManager::Complete on a small level built from JSON and checks the score, the merged
 * record and what the HUD shows. Run puts the raw figures of one play straight into the manager's
 * record and completes the level; the tests then read the record, the Coefficient text and the
 * scene. The expected scores follow (150 - time) * (7.5 - bonus) * (rating + 1) * 50, cut to a
 * 32-bit integer. One table holds worked examples, another holds counters at the integer limit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioClip.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameManager.h"
#include "game/ui/PauseMenu.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::GameManager;

namespace {

// A level with what the level end touches: the sound system, the camera's curtain and the HUD.
class GameManagerScoringTest : public ::testing::Test {
 protected:
  // The world is prepared before its first frame, because the manager becomes the instance when it
  // starts in that frame. The folder is fresh, so no earlier save feeds into the record.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    ASSERT_EQ(world.LoadSceneText("Level1", R"({"objects": [
      {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"mixer": "GameMixer"}}]},
      {"name": "Sound", "components": [{"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}]},
      {"name": "Main Camera", "children": [{"name": "Curtain", "active": false}]},
      {"name": "HUD", "components": [{"type": "PauseMenu"}], "children": [
        {"name": "Stats", "active": false, "components": [{"type": "Image"}],
         "children": [{"name": "Coefficient", "components": [{"type": "Text"}]}]},
        {"name": "Panel", "active": false, "children": [{"name": "======SETTINGS======", "active": false}]},
        {"name": "Gut", "components": [{"type": "Image"}],
         "children": [{"name": "Gut_full", "components": [{"type": "Image"}]}]},
        {"name": "Clock", "components": [{"type": "Image"}],
         "children": [{"name": "Clock_full", "components": [{"type": "Image"}]}]}]}
    ]})",
                                  "Level1.json"),
              std::nullopt);
    auto* sound = world.Find("Sound")->GetComponent<game::AudioSystem>();
    // The clips are attached between the load and the first frame, so they are in place when the
    // components start.
    sound->clips = testing_support::AddSoundClips(world, "beep");
    world.Frame(0.02f);
    gm = GameManager::instance(world).get();
    ASSERT_NE(gm, nullptr);
  }

  // Complete rewrites some of its inputs: curTime becomes the corrected time and the bonus sum
  // becomes an average per goal. Run therefore sets all six figures anew, while the best time,
  // score and goals stay from earlier runs, which lets a test play several runs in a row.
  void Run(float time, float bonusSum, int total, int great, int good, std::array<bool, 5> goals) {
    gm->data.curTime = time;
    gm->data.preToiletSummaryTime = bonusSum;
    gm->data.totalSkill = total;
    gm->data.greatSkill = great;
    gm->data.goodSkill = good;
    gm->data.curGoals = goals;
    gm->Complete();
  }
  // The rating in whole per cent as the player sees it, so a rating of 0.625 reads "62".
  std::string Coefficient() const {
    return world.Find("HUD")->FindChild("Stats/Coefficient")->GetComponent<engine::Text>()->text;
  }

  // Declared before the world, so the world is destroyed first, while the folder object still
  // exists.
  testing_support::TempDir dir;
  engine::World world;
  GameManager* gm = nullptr;
};

struct ScoreCase : testing_support::NamedCase {
  float time;
  float bonusSum;
  int total, great, good;
  std::array<bool, 5> goals;
  std::int32_t score;
  const char* shown;
};

class GameManagerScoreTable : public GameManagerScoringTest,
                              public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(GameManagerScoreTable, ScoresInSinglePrecision) {
  const ScoreCase& c = GetParam();
  Run(c.time, c.bonusSum, c.total, c.great, c.good, c.goals);
  // The comparison is exact: a change in the precision or in the truncation of the score can move
  // the last digit.
  EXPECT_EQ(gm->data.curScore, c.score);
  EXPECT_EQ(Coefficient(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, GameManagerScoreTable,
    ::testing::Values(
        // 2 great + 2 good of 4: c = (0.5 * 2 + 2) / 4 = 0.75. The time correction
        // 15 * 2 + 10 * 2 - 10 * 4 = +10 s turns 50 s into 60 s; bonus 5 / 2 goals = 2.5 s.
        // (150 - 60) * (7.5 - 2.5) * (0.75 + 1) * 50 = 90 * 5 * 1.75 * 50 = 39375
        ScoreCase{"GreatAndGoodAnswers",
                  50.0f,
                  5.0f,
                  4,
                  2,
                  2,
                  {true, true, false, false, false},
                  39375,
                  "75"},
        // 2 great, 1 good, 1 late: c = (0.5 + 2) / 4 = 0.625, shown as 62; correction
        // 30 + 10 - 40 = 0 s. 90 * 5 * 1.625 * 50 = 36562.5, truncated to 36562
        ScoreCase{
            "OneLateAnswer", 60.0f, 5.0f, 4, 2, 1, {true, true, false, false, false}, 36562, "62"},
        // No skillcheck: c = 1 doubles the score. (150 - 100) * (7.5 - 0) * 2 * 50 = 37500
        ScoreCase{"NoSkillcheck",
                  100.0f,
                  0.0f,
                  0,
                  0,
                  0,
                  {true, false, false, false, false},
                  37500,
                  "100"},
        // Over 150 s with a small bonus: (150 - 160) * (7.5 - 1) * 2 * 50 = -6500
        ScoreCase{"OverTheTime",
                  160.0f,
                  1.0f,
                  0,
                  0,
                  0,
                  {true, false, false, false, false},
                  -6500,
                  "100"}),
    testing_support::CaseName{});

TEST_F(GameManagerScoringTest, CompletionMergesTheRecordAndShowsTheEnd) {
  gm->data.firstGoals = {false, false, false, true, false};
  Run(80.0f, 3.0f, 0, 0, 0, {true, false, true, false, false});
  // A reference to the live record, so the later runs show through it; best below has to be a copy
  // for the same reason.
  const auto& d = gm->data;
  EXPECT_FLOAT_EQ(d.firstTime, 80.0f);
  // Goals are merged, not replaced: the fourth was reached earlier and missed now, and it stays.
  EXPECT_EQ(d.firstGoals, (std::array<bool, 5>{true, false, true, true, false}));
  // The sum of 3 s is spread over the two goals reached in this run, which gives 1.5 s; the goal
  // kept from before does not count.
  EXPECT_FLOAT_EQ(d.preToiletSummaryTime, 1.5f);
  EXPECT_EQ(d.firstScore, d.curScore);
  // The curtain is loaded inactive and Find passes over inactive objects, so finding it means that
  // the completion switched it on.
  EXPECT_TRUE(world.Find("Curtain"));
  EXPECT_EQ(world.FindObjectOfType<game::PauseMenu>()->state, game::PauseMenu::FlowState::Complete);

  // A slower, worse run keeps the best time and score; a faster one takes the time.
  const std::int32_t best = d.firstScore;
  // This run scores (150 - 90) * (7.5 - 3) * 2 * 50 = 27000, below the 42000 of the first.
  Run(90.0f, 3.0f, 0, 0, 0, {true, false, false, false, false});
  EXPECT_FLOAT_EQ(d.firstTime, 80.0f);
  EXPECT_EQ(d.firstScore, best);
  // This run scores (150 - 79) * 7.5 * 2 * 50 = 53250, so time and score are both replaced.
  Run(79.0f, 0.0f, 0, 0, 0, {false, true, false, false, false});
  EXPECT_FLOAT_EQ(d.firstTime, 79.0f);
  EXPECT_GT(d.firstScore, best);
}

// With no goal reached there is nothing to divide by: the sum of 4 s stays as it is and enters the
// score undivided.
TEST_F(GameManagerScoringTest, NoGoalLeavesTheBonusSumAndTheScoreDefined) {
  Run(60.0f, 4.0f, 0, 0, 0, {false, false, false, false, false});
  EXPECT_FLOAT_EQ(gm->data.preToiletSummaryTime, 4.0f);
  // (150 - 60) * (7.5 - 4) * (1 + 1) * 50 = 90 * 3.5 * 2 * 50
  EXPECT_EQ(gm->data.curScore, 31500);
}

TEST_F(GameManagerScoringTest, AHugeScoreSaturates) {
  // The product is near 1.5e34, far outside 32 bits. Converting such a float directly is undefined
  // in C++, so the score has to be limited before the conversion; the second run does the same at
  // the negative end.
  Run(0.0f, -1e30f, 0, 0, 0, {true, false, false, false, false});
  EXPECT_EQ(gm->data.curScore, std::numeric_limits<std::int32_t>::max());
  Run(1e30f, 0.0f, 0, 0, 0, {true, false, false, false, false});
  EXPECT_EQ(gm->data.curScore, std::numeric_limits<std::int32_t>::min());
}

// A skillcheck still on screen when the level ends counts in totalSkill but never cost the
// countdown its 10 s: the correction would take off time that was never lost.
TEST_F(GameManagerScoringTest, TheCorrectedTimeNeverGoesBelowZero) {
  // The correction gives 5 - 10 = -5 s, which is raised to 0. The one skillcheck was neither great
  // nor good, so the rating is 0 and its factor is 1, not the 2 of a level without skillchecks.
  Run(5.0f, 0.0f, 1, 0, 0, {true, false, false, false, false});
  EXPECT_FLOAT_EQ(gm->data.curTime, 0.0f);
  EXPECT_EQ(gm->data.curScore, static_cast<std::int32_t>(150.0f * 7.5f * 1.0f * 50.0f));
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The time here is an expected result, unlike the one in ScoreCase: the test feeds 60 s to every
// row.
struct LimitCase : testing_support::NamedCase {
  int total, great, good;
  float time;  // the corrected time
  const char* shown;
  std::int32_t score;
};

class GameManagerLimitTable : public GameManagerScoringTest,
                              public ::testing::WithParamInterface<LimitCase> {};

// Counters read from a save at the 32-bit limit: the correction and the rating in per cent are
// computed without wrapping and stop at the ends of their ranges.
TEST_P(GameManagerLimitTable, CountersAtTheLimitScoreWithoutWrapping) {
  const LimitCase& c = GetParam();
  Run(60.0f, 0.0f, c.total, c.great, c.good, {true, false, false, false, false});
  EXPECT_FLOAT_EQ(gm->data.curTime, c.time);
  EXPECT_EQ(Coefficient(), c.shown);
  EXPECT_EQ(gm->data.curScore, c.score);
}

// In the first row there is no skillcheck, so the rating stays 100 while the corrected time of
// about 2.1e10 s drives the score to the lower limit. In the second the rating is 2147483647 to 1,
// and its per cent figure stops at the largest integer. In the third the correction is hugely
// negative, so the time stops at 0 and the rating is 0.
INSTANTIATE_TEST_SUITE_P(
    Limits, GameManagerLimitTable,
    ::testing::Values(LimitCase{"GoodAtTheLimit", 0, 0, kMax, 60.0f + 10.0f * kMax, "100", kMin},
                      LimitCase{"GreatAtTheLimitOfOne", 1, kMax, 0, 60.0f + 15.0f * kMax - 10.0f,
                                "2147483647", kMin},
                      LimitCase{"TotalAtTheLimit", kMax, 0, 0, 0.0f, "0",
                                static_cast<std::int32_t>(150.0f * 7.5f * 1.0f * 50.0f)}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
