/*
 * Plays TheaterScript timelines in a real world and checks when their stages end and what the
 * Animator beside them is told. Load turns a list of durations into a one-object scene and keeps
 * pointers to the script and its animator, which are null before it runs. A test then calls Play
 * by name, advances frames and reads curStage, pause and the "stage" parameter. The last test adds
 * the component in code instead.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "game/level/TheaterScript.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::TheaterScript;
using testing_support::CallByName;

namespace {

class TheaterScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // The durations are pasted in as JSON, so they must be the text of an array such as "[2, 3]". A
  // failed ASSERT leaves only this helper, not the test that called it.
  void Load(const std::string& durations, bool withAnimator = true) {
    // Doubled braces come out of fmt as single ones; the two single pairs take the optional
    // Animator and the durations.
    const std::string scene = fmt::format(
        R"({{"objects": [{{"name": "Stage", "components": [{}
            {{"type": "TheaterScript", "fields": {{"durations": {}}}}}]}}]}})",
        withAnimator ? R"({"type": "Animator"},)" : "", durations);
    ASSERT_EQ(world.LoadSceneText("Theater", scene, "Theater.json"), std::nullopt);
    script = world.Find("Stage")->GetComponent<TheaterScript>();
    animator = script->GetComponent<engine::Animator>();
  }

  testing_support::TempDir dir;
  engine::World world;
  TheaterScript* script = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(TheaterScriptTest, WaitsUntilPlayed) {
  Load("[2, 3]");
  // 40 frames of 0.25 s make 10 s, twice what both stages would need.
  testing_support::Step(world, 40, 0.25f);
  EXPECT_TRUE(script->pause);
  EXPECT_EQ(script->curStage, 0);
  EXPECT_THAT(script->durations, ::testing::ElementsAre(2.0f, 3.0f));
  EXPECT_EQ(animator->FindParameter("stage"), nullptr);
}

struct StageCase : testing_support::NamedCase {
  const char* durations;
  float dt;
  // Counted from the call to Play. The number of entries is also the curStage expected at the end.
  std::vector<float> stageEnds;  // game time at which each stage ends
};

class TheaterStagesTest : public TheaterScriptTest,
                          public ::testing::WithParamInterface<StageCase> {};

// Each stage counts its own time from the frame after the last one ended; what a frame
// overshoots is not carried on.
TEST_P(TheaterStagesTest, EachStageEndsAfterItsDurationAndTellsTheAnimator) {
  const StageCase& c = GetParam();
  Load(c.durations);
  world.Frame(c.dt);
  const float playedAt = world.clock().time();
  CallByName(*script, "Play");
  EXPECT_FALSE(script->pause);
  std::vector<float> ends;
  // Runs far beyond the last expected end, so a stage too many would show as an extra entry.
  for (int frame = 0; frame < 100; ++frame) {
    const int before = script->curStage;
    world.Frame(c.dt);
    if (script->curStage == before) continue;
    ends.push_back(world.clock().time() - playedAt);
    EXPECT_EQ(script->curStage, before + 1);
    EXPECT_EQ(animator->GetInteger("stage"), script->curStage);
  }
  // Stops here on a wrong count, because the loop below indexes both lists.
  ASSERT_EQ(ends.size(), c.stageEnds.size());
  for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_FLOAT_EQ(ends[i], c.stageEnds[i]) << i;
  EXPECT_TRUE(script->pause);
  EXPECT_EQ(script->curStage, static_cast<int>(c.stageEnds.size()));
}

// With [1, 1] at 0.75 s a frame, the first stage ends at 1.5; carrying the extra 0.5 would end the
// second at 2.25, not 3.
INSTANTIATE_TEST_SUITE_P(
    Timelines, TheaterStagesTest,
    ::testing::Values(
        StageCase{"TwoThenThree", "[2, 3]", 0.25f, {2.0f, 5.0f}},
        StageCase{"OvershootIsNotCarried", "[1, 1]", 0.75f, {1.5f, 3.0f}},
        StageCase{"AnEmptyStageEndsInItsFirstFrame", "[0, 1, 0]", 0.25f, {0.25f, 1.25f, 1.5f}}),
    testing_support::CaseName{});

TEST_F(TheaterScriptTest, PlayAfterTheLastStageHasNoEffect) {
  Load("[0.5]");
  CallByName(*script, "Play");
  testing_support::Step(world, 4, 0.25f);
  ASSERT_TRUE(script->pause);
  CallByName(*script, "Play");
  EXPECT_TRUE(script->pause);
  testing_support::Step(world, 4, 0.25f);
  EXPECT_EQ(script->curStage, 1);
  EXPECT_EQ(animator->GetInteger("stage"), 1);
  // Errors raised during a frame go to the log instead of reaching the test, so the log is
  // searched.
  for (const std::string& line : world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

TEST_F(TheaterScriptTest, WithoutAnAnimatorTheEndOfAStageIsAnErrorNamingTheObject) {
  Load("[0.25, 1]", false);
  CallByName(*script, "Play");
  testing_support::Step(world, 1, 0.25f);
  EXPECT_TRUE(world.log().Contains(
      "error in TheaterScript.Update on 'Stage': the timeline's object has no animator"));
}

TEST_F(TheaterScriptTest, OneMadeWithoutStagesDoesNothingWhenPlayed) {
  auto* made = world.CreateObject("Stage")->AddComponent<TheaterScript>();
  made->gameObject().AddComponent<engine::Animator>();
  CallByName(*made, "Play");
  testing_support::Step(world, 4, 0.25f);
  EXPECT_TRUE(made->pause);
  EXPECT_EQ(made->curStage, 0);
  for (const std::string& line : world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

}  // namespace
