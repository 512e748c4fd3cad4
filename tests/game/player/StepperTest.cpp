#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "game/audio/ControlSpatial.h"
#include "game/core/GameManager.h"
#include "game/player/Stepper.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::Stepper;
using testing_support::CallByName;

namespace {

// Sixty-four frames a second add up exactly; a step interval of 0.5 s is 32 frames.
constexpr float kDt = 1.0f / 64.0f;
constexpr float kInterval = 0.5f;
constexpr const char* kTroll = "Тролль";

// One character with footsteps, standing at (2, 1) below a parent that halves it (it is far
// back), a game manager for the record and, unless the character is the player, a "Player"
// whom the step sounds are heard by.
std::string Scene(const std::string& character) {
  const std::string player = character == "Player" ? "" : R"(, {"name": "Player"})";
  return fmt::format(R"({{"objects": [
    {{"name": "GameManager", "components": [{{"type": "GameManager", "fields": {{"mixer": "GameMixer"}}}}]}},
    {{"name": "Depth", "scale": [0.5, 0.5, 1], "children": [
      {{"name": "{}", "position": [4, 2, 0], "components": [{{"type": "Stepper", "fields": {{
         "timeToStep": {}, "clips": ["step-a", "step-b"], "mixer": "GameMixer"}}}}]}}]}}{}]}})",
                     character, kInterval, player);
}

class StepperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    testing_support::AddClip(world, "step-a", 0.05f);
    testing_support::AddClip(world, "step-b", 0.05f);
  }

  // Loads the scene and runs its first frame, in which the footsteps start.
  void Load(const std::string& character, std::uint64_t seed = 1) {
    world.random().Seed(seed);
    ASSERT_EQ(world.LoadSceneText("Steps", Scene(character), "Steps.json"), std::nullopt);
    stepper = world.Find("Depth")->FindChild(character)->GetComponent<Stepper>();
    world.Frame(kDt);
  }
  // Frames in which the character moves by `step` along x before each; a trembling one moves
  // back and forth.
  void Walk(int frames, float step = 0.01f, bool tremble = false) {
    for (int i = 0; i < frames; ++i) {
      glm::vec3 at = stepper->transform().localPosition();
      at.x += tremble && i % 2 == 1 ? -step : step;
      stepper->transform().SetLocalPosition(at);
      world.Frame(kDt);
    }
  }
  std::vector<engine::SoundStart> Steps() {
    std::vector<engine::SoundStart> out;
    for (const auto& s : world.Service<engine::Audio>().soundStarts()) {
      if (s.objectPath == stepper->gameObject().Path() + "/Stepper") out.push_back(s);
    }
    return out;
  }
  std::int32_t StepsInRecord() { return game::GameManager::Get(world).data.stepAch; }

  testing_support::TempDir dir;
  engine::World world;
  Stepper* stepper = nullptr;
};

TEST_F(StepperTest, StartMakesAStepSourceThatFadesWithTheCharactersDepth) {
  Load("Cat");
  EXPECT_EQ(stepper->bufTime, kInterval);
  GameObject* child = stepper->gameObject().FindChild("Stepper");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->transform().position(), stepper->transform().position());
  EXPECT_EQ(child->transform().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(child->transform().lossyScale(), glm::vec3(0.5f, 0.5f, 1.0f));
  auto* source = child->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(stepper->src.get(), source);
  EXPECT_EQ(source->outputGroup().path(), "Master/SFX");
  EXPECT_EQ(source->reverbZoneMix, 1.0f);
  auto* spatial = child->GetComponent<game::ControlSpatial>();
  ASSERT_NE(spatial, nullptr);
  EXPECT_FLOAT_EQ(spatial->minDistanse, 3.0f);
  EXPECT_FLOAT_EQ(spatial->maxDistanse, 19.0f);
  EXPECT_EQ(stepper->curPos, stepper->transform().position());
}

struct PhaseCase : testing_support::NamedCase {
  const char* character;
  bool randomPhase;
  bool counted;  // in the record's step counter
};

class StepperPhaseTest : public StepperTest, public ::testing::WithParamInterface<PhaseCase> {};

// 2.5 intervals of walking: two or three steps by the first phase the character drew; the
// troll always starts a full interval away and steps twice.
TEST_P(StepperPhaseTest, WalkingTwoAndAHalfIntervalsStepsTwiceOrThriceByTheFirstPhase) {
  const PhaseCase& c = GetParam();
  std::set<std::size_t> counts;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    Load(c.character, seed);
    const float phase = stepper->timeToStep;
    const std::int32_t before = StepsInRecord();
    if (c.randomPhase) {
      EXPECT_GE(phase, 0.0f);
      EXPECT_LE(phase, kInterval);
    } else {
      EXPECT_EQ(phase, kInterval);
    }
    Walk(80);
    const std::size_t steps = Steps().size();
    counts.insert(steps);
    // Each step leaves out the frame it came in, so the third needs a phase under 14 frames.
    EXPECT_EQ(steps, phase < 14 * kDt ? 3u : 2u) << "phase " << phase;
    for (const auto& s : Steps()) EXPECT_TRUE(s.clip == "step-a" || s.clip == "step-b");
    EXPECT_EQ(StepsInRecord() - before, c.counted ? static_cast<std::int32_t>(steps) : 0);
    world.Service<engine::Audio>().ClearSoundStarts();
  }
  EXPECT_EQ(counts, (c.randomPhase ? std::set<std::size_t>{2, 3} : std::set<std::size_t>{2}));
}

INSTANTIATE_TEST_SUITE_P(Characters, StepperPhaseTest,
                         ::testing::Values(PhaseCase{"Player", "Player", true, true},
                                           PhaseCase{"AnyoneElse", "Cat", true, false},
                                           PhaseCase{"Troll", kTroll, false, false}),
                         testing_support::CaseName{});

struct StillCase : testing_support::NamedCase {
  float movePerFrame;  // along x, in the parent's units: half as much in the world
  bool tremble;
  bool countsDown;
};

class StepperStillTest : public StepperTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StepperStillTest, OnlyAMoveOfAHundredThousandthOfAUnitCountsDown) {
  const StillCase& c = GetParam();
  Load(kTroll);
  Walk(200, c.movePerFrame, c.tremble);
  EXPECT_EQ(Steps().empty(), !c.countsDown);
  EXPECT_EQ(stepper->timeToStep == kInterval, !c.countsDown) << stepper->timeToStep;
}

INSTANTIATE_TEST_SUITE_P(Moves, StepperStillTest,
                         ::testing::Values(StillCase{"StandingStill", 0.0f, false, false},
                                           StillCase{"Trembling", 0.000016f, true, false},
                                           StillCase{"Creeping", 0.00004f, false, true}),
                         testing_support::CaseName{});

TEST_F(StepperTest, SwitchedOffItNeitherStepsNorCountsDownWhileWalking) {
  Load(kTroll);
  Walk(10);
  const float left = stepper->timeToStep;
  stepper->SetEnabled(false);
  Walk(100);
  EXPECT_EQ(stepper->timeToStep, left);
  EXPECT_TRUE(Steps().empty());
  stepper->SetEnabled(true);
  Walk(30);
  EXPECT_EQ(Steps().size(), 1u);
}

TEST_F(StepperTest, ThePlayersCounterStopsAtAThousand) {
  Load("Player");
  game::GameManager::Get(world).data.stepAch = 999;
  Walk(200);
  EXPECT_GE(Steps().size(), 2u);
  EXPECT_EQ(StepsInRecord(), 1000);
}

TEST_F(StepperTest, ResetTimeWaitsAWholeIntervalAgain) {
  Load(kTroll);
  Walk(20);
  CallByName(*stepper, "ResetTime");
  EXPECT_EQ(stepper->timeToStep, kInterval);
  Walk(32);
  EXPECT_TRUE(Steps().empty());
  Walk(1);
  EXPECT_EQ(Steps().size(), 1u);
}

TEST_F(StepperTest, SetSpatialPlacesTheFadeOfTheStepSource) {
  Load("Cat");
  auto* spatial = stepper->src->GetComponent<game::ControlSpatial>();
  CallByName(*stepper, "SetSpatial", 4.0f);
  EXPECT_EQ(spatial->minDistanse, 4.0f);
  EXPECT_EQ(spatial->maxDistanse, 40.0f);
  stepper->SetSpatial(2.0f, 5.0f);
  EXPECT_EQ(spatial->minDistanse, 2.0f);
  EXPECT_EQ(spatial->maxDistanse, 5.0f);
}

}  // namespace
