/*
 * Drives a bonus cloud through its disappearance in quarter-second frames and checks its growth,
 * its fade, its sound and the moment it leaves the world. The fixture builds a small tree of text
 * labels, runs one frame and leaves the cloud idle. A test then starts the effect with Disappear
 * or DEBUG_Disappear and advances it with world.Frame. The first step is applied inside the call
 * itself, so state is read right after it as well as after later frames. Once the cloud has gone,
 * the cloud and label pointers are dangling and only a lookup by name may be used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/render/Text.h"
#include "game/audio/AudioSystem.h"
#include "game/level/BonusCloud.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::BonusCloud;

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so the progress adds up exactly
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

// A cloud whose label is the first child of its first child; the other texts are decoys.
class BonusCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    GameObject* object = world.CreateObject("Cloud");
    cloud = object->AddComponent<BonusCloud>();
    cloud->finalSize = 2.0f;
    cloud->time = 1.0f;
    cloud->curve = engine::Curve::Linear(0.0f, 1.0f);
    GameObject* frame = world.CreateObject("Frame", object);
    // Created before Shadow, so it is the frame's first child; swapping these two lines would make
    // Shadow the label that the cloud picks.
    label = world.CreateObject("Label", frame)->AddComponent<engine::Text>();
    world.CreateObject("Shadow", frame)->AddComponent<engine::Text>();
    world.CreateObject("Spare", object)->AddComponent<engine::Text>();
    // One frame first, so that the call below sees a frame delta of kDt.
    world.Frame(kDt);
  }

  // Searches by name instead of using the stored pointer, which no longer points at a live object
  // after the cloud is destroyed.
  bool Gone() const { return !world.Find("Cloud"); }
  // Reads through the cloud pointer, so the caller must know that the cloud still exists. One axis
  // is enough because the fade test also compares the whole vector with it.
  float Scale() const { return cloud->transform().localScale().x; }

  testing_support::TempDir dir;
  engine::World world;
  BonusCloud* cloud = nullptr;
  engine::Text* label = nullptr;
};

struct FadeCase : testing_support::NamedCase {
  engine::Curve curve;
  // Its length is the number of observed states. With four entries the cloud is seen after the
  // call and after three frames, and the fourth frame has to remove it.
  std::vector<float> scales;  // right after the call, then after each frame while it lives
  std::vector<float> alphas;
};

class BonusCloudFade : public BonusCloudTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(BonusCloudFade, GrowsAndFadesByTheClampedCurveThenGoes) {
  const FadeCase& c = GetParam();
  cloud->curve = c.curve;
  cloud->Disappear("x66.6", kGreen);
  EXPECT_EQ(label->text, "x66.6");
  // The text reference is filled by the call, and must be the nested label and neither of the
  // decoys.
  EXPECT_EQ(cloud->text.get(), label);
  for (std::size_t k = 0; k < c.scales.size(); ++k) {
    if (k > 0) world.Frame(kDt);
    // Has to stop the test, not just record a failure, since the lines below read through pointers
    // that die with the cloud.
    ASSERT_FALSE(Gone()) << "frame " << k;
    EXPECT_FLOAT_EQ(Scale(), c.scales[k]) << "frame " << k;
    EXPECT_EQ(cloud->transform().localScale(), glm::vec3(Scale()));
    EXPECT_FLOAT_EQ(label->color.a, c.alphas[k]) << "frame " << k;
    // The fade touches alpha alone; the three colour channels keep the value passed to Disappear.
    EXPECT_EQ(glm::vec3(label->color), glm::vec3(kGreen));
  }
  // With the straight curve this frame brings the elapsed time to 4 * 0.25 = 1, the whole
  // lifetime, so the end state is never observed: the cloud goes in the frame that would reach it.
  world.Frame(kDt);
  EXPECT_TRUE(Gone());
}

// In the second case the raw curve values at 0, 0.25, 0.5 and 0.75 are -1, 0, 1 and 2. Clamped
// they become 0, 0, 1 and 1, which gives scales 1, 1, 2, 2 and alphas 1, 1, 0, 0. The cloud still
// lives out its full time although it is already invisible at half of it.
INSTANTIATE_TEST_SUITE_P(
    Curves, BonusCloudFade,
    ::testing::Values(
        // One second at 0.25 s a frame: four steps of growth towards 2 and fade towards 0.
        FadeCase{"StraightCurve",
                 engine::Curve::Linear(0.0f, 1.0f),
                 {1.0f, 1.25f, 1.5f, 1.75f},
                 {1.0f, 0.75f, 0.5f, 0.25f}},
        // From -1 to 3: below 0 it stays at the start, above 1 at the end.
        FadeCase{"CurveBeyondTheEnds",
                 engine::Curve::Linear(-1.0f, 3.0f),
                 {1.0f, 1.0f, 2.0f, 2.0f},
                 {1.0f, 1.0f, 0.0f, 0.0f}}),
    testing_support::CaseName{});

class BonusCloudNoLifetime : public BonusCloudTest, public ::testing::WithParamInterface<float> {};

TEST_P(BonusCloudNoLifetime, GoesAtOnceWithoutDividingByZero) {
  cloud->time = GetParam();
  cloud->Disappear("x1.0", kGreen);
  // Progress computed as elapsed time over a zero lifetime would not be a number and would spoil
  // the scale, so the start values are compared exactly here.
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(label->color, kGreen);
  world.Frame(kDt);
  EXPECT_TRUE(Gone());
}

INSTANTIATE_TEST_SUITE_P(Times, BonusCloudNoLifetime, ::testing::Values(0.0f, -1.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::string(info.param < 0.0f ? "NegativeTime" : "ZeroTime");
                         });

TEST_F(BonusCloudTest, WithoutAClipNothingIsPlayed) {
  // No clip is assigned and no sound system exists in this world, so the empty log also shows that
  // the cloud does not complain about either.
  cloud->Disappear("x1.0", kGreen);
  world.Frame(kDt);
  EXPECT_TRUE(world.Service<engine::Audio>().soundStarts().empty());
  EXPECT_TRUE(world.log().recent().empty());
}

TEST_F(BonusCloudTest, PlaysItsClipThroughTheSoundSystem) {
  // Built inactive, so the sound system wakes with its mixer set.
  GameObject* soundObject = world.CreateObject("Sound");
  soundObject->SetActive(false);
  auto* sound = soundObject->AddComponent<game::AudioSystem>();
  sound->mixer = {"GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
  soundObject->SetActive(true);
  auto clip = engine::AudioClip::Tone("pop", 0.1f, 660.0f);
  world.assets().Add<engine::AudioClip>("pop", clip);
  cloud->clip = {"pop", clip};
  cloud->Disappear("x1.0", kGreen);
  // The sound start is read after a frame has passed, while the cloud is still alive.
  world.Frame(kDt);
  const auto& starts = world.Service<engine::Audio>().soundStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts.front().clip, "pop");
}

TEST_F(BonusCloudTest, TheTestEntryFadesTheLabelAsItIs) {
  label->text = "x12.3";
  label->color = {0.0f, 0.0f, 1.0f, 0.8f};
  cloud->DEBUG_Disappear();
  EXPECT_EQ(cloud->text.get(), label);
  world.Frame(kDt);
  EXPECT_EQ(label->text, "x12.3");
  // One frame of a one-second fade leaves 0.75 of the label's own starting alpha: 0.8 * 0.75 =
  // 0.6. Starting from full opacity would give 0.75 instead.
  EXPECT_FLOAT_EQ(label->color.a, 0.6f);
  EXPECT_EQ(label->color.b, 1.0f);
  world.Frame(kDt);
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_TRUE(Gone());
}

TEST_F(BonusCloudTest, WithoutItsLabelTheCloudStays) {
  // Removes the text component. The label pointer must not be used after this frame.
  world.Destroy(label);
  world.Frame(kDt);
  // Shadow and Spare still carry texts, so the exception also proves that there is no fallback to
  // another text in the tree.
  EXPECT_THROW(cloud->Disappear("x1.0", kGreen), std::runtime_error);
  world.Frame(kDt);
  // The failed call must leave no fade running, otherwise this frame would already have scaled the
  // cloud to 1.25.
  EXPECT_FALSE(Gone());
  EXPECT_EQ(Scale(), 1.0f);
}

}  // namespace
