/*
 * Checks how playing sources become left and right samples, and how silence and skipping keep a
 * device's queue short. Sound is mixed in two ways: a direct pull through MixStereo, which leaves
 * a source's place alone, and the stream, which gains samples as world frames run once OpenStream
 * has been called. Two of the stream tests take a direct pull first as the expected result and
 * then compare the frames' blocks with it sample by sample. The queue plan is tested on its own
 * with plain numbers and needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioQueuePlan.h"
#include "tests/engine/audio/AudioTestWorld.h"
#include "tests/support/CaseName.h"
#include "tests/support/StereoLevels.h"

using engine::AudioSource;

namespace {

// About 0.7071, the cosine and sine of 45 degrees: the squares of the two sides add up to 1, so
// panning keeps the power the same.
constexpr float kCentre = std::numbers::sqrt2_v<float> / 2.0f;  // each side of a centred sound

using test_support::Levels;
using test_support::PeakLevels;

class StereoMixTest : public audio_test::AudioTestWorld {
 protected:
  std::vector<float> MixStereo(std::size_t frames, int sampleRate = 44100) {
    // Left and right alternate, so frame i is at 2 * i and 2 * i + 1.
    std::vector<float> out(2 * frames, -1.0f);  // it must overwrite, not add
    audio().MixStereo(out.data(), frames, sampleRate);
    return out;
  }

  // Runs frames of the given lengths and gives everything the stream mixed during them.
  std::vector<float> StreamFrames(const std::vector<float>& frameTimes) {
    std::vector<float> heard;
    for (float dt : frameTimes) {
      world.Frame(dt);
      // The block is copied out before ClearBlock empties it, so what a frame mixed lands in the
      // result once.
      const auto block = audio().stream().block();
      heard.insert(heard.end(), block.begin(), block.end());
      audio().stream().ClearBlock();
    }
    return heard;
  }
};

struct PanCase : testing_support::NamedCase {
  float x;  // of the source; the listener is at 0 and the source's max distance is 10
  float spatialBlend;
  float left;
  float right;
};

class StereoPanTest : public StereoMixTest, public ::testing::WithParamInterface<PanCase> {};

// The expected levels follow pan = x / maxDistance, held to -1..1 and scaled by spatialBlend; the
// angle is (pan + 1) * 45 degrees, left is its cosine and right its sine. For x = -5 and blend 1
// the pan is -0.5 and the angle 22.5 degrees, so left is 0.924 and right 0.383.
TEST_P(StereoPanTest, APositionalSoundIsHeardOnItsSide) {
  const PanCase& c = GetParam();
  MakeListener("ear", {0.0f, 0.0f, 0.0f});
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f), {c.x, 0.0f, 0.0f});
  source->spatialBlend = c.spatialBlend;
  source->rolloffMode = engine::AudioRolloffMode::Logarithmic;
  source->minDistance = 100.0f;  // no fading inside it: only the pan changes the levels
  // With the logarithmic rolloff this distance matters here as the scale of the pan, which is why
  // it can be smaller than minDistance.
  source->maxDistance = 10.0f;
  source->Play();
  const Levels peak = PeakLevels(MixStereo(4410));
  EXPECT_NEAR(peak.left, c.left, 1e-3f);
  EXPECT_NEAR(peak.right, c.right, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, StereoPanTest,
    ::testing::Values(PanCase{"FlatIsCentredAnywhere", -10.0f, 0.0f, kCentre, kCentre},
                      PanCase{"InFrontIsCentred", 0.0f, 1.0f, kCentre, kCentre},
                      PanCase{"FullyLeftAtMaxDistance", -10.0f, 1.0f, 1.0f, 0.0f},
                      PanCase{"FullyRightPastMaxDistance", 25.0f, 1.0f, 0.0f, 1.0f},
                      PanCase{"HalfwayLeft", -5.0f, 1.0f, std::cos(std::numbers::pi_v<float> / 8),
                              std::sin(std::numbers::pi_v<float> / 8)},
                      PanCase{"HalfPositionalHalfPanned", 10.0f, 0.5f,
                              std::cos(3 * std::numbers::pi_v<float> / 8),
                              std::sin(3 * std::numbers::pi_v<float> / 8)}),
    testing_support::CaseName{});

// At x = -50 with a full blend this source would be hard left if there were a listener at 0.
TEST_F(StereoMixTest, WithoutAListenerEverythingIsCentred) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f), {-50.0f, 0.0f, 0.0f});
  source->spatialBlend = 1.0f;
  source->Play();
  const Levels peak = PeakLevels(MixStereo(4410));
  EXPECT_NEAR(peak.left, kCentre, 1e-3f);
  EXPECT_NEAR(peak.right, kCentre, 1e-3f);
}

TEST_F(StereoMixTest, GroupVolumeAndListenerPauseApplyToBothSides) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->outputAudioMixerGroup = "SFX";
  // The value is in decibels: 10^(-6 / 20) = 0.501187, so each side should peak at about 0.354.
  ASSERT_TRUE(audio().mixer().SetFloat("SFX", -6.0f));
  source->Play();
  Levels peak = PeakLevels(MixStereo(4410));
  EXPECT_NEAR(peak.left, kCentre * 0.501187f, 1e-4f);
  EXPECT_NEAR(peak.right, kCentre * 0.501187f, 1e-4f);

  audio().SetListenerPause(true);
  peak = PeakLevels(MixStereo(4410));
  EXPECT_EQ(peak.left, 0.0f);
  EXPECT_EQ(peak.right, 0.0f);
}

// The source plays through three frames, but OpenStream is not called, so no samples may pile up
// that nobody would take.
TEST_F(StereoMixTest, TheStreamMixesNothingUntilADeviceOpensIt) {
  MakeSource("s", AddClip("tone", 1.0f))->Play();
  Step(3, 0.02f);
  EXPECT_TRUE(audio().stream().block().empty());
}

// Whatever the frame times, the stream holds each voice's samples once and in order: the same
// as one pull of the whole sound from its start. A clip ending inside a frame keeps its tail.
TEST_F(StereoMixTest, TheStreamHearsEverySampleOnceWhateverTheFrameTimes) {
  // The source is off centre on purpose: -3 / 10 * 0.5 gives a pan of -0.15, so the sides differ
  // and swapped channels would show. The clip's 22050 Hz differs from the stream's 48000 Hz, so
  // the resampling position must also carry over from frame to frame.
  MakeListener("ear", {0.0f, 0.0f, 0.0f});
  auto clip = AddClip("tone", 0.1f, 441.0f, 22050);
  AudioSource* source = MakeSource("s", clip, {-3.0f, 0.0f, 0.0f});
  source->spatialBlend = 0.5f;
  source->maxDistance = 10.0f;
  source->minDistance = 100.0f;
  source->Play();
  // 9600 frames, or 0.2 s, is more than the 0.1926 s streamed below, so indexing it with heard's
  // positions stays in range.
  const std::vector<float> whole = MixStereo(48000 / 5, 48000);

  // Stopping and playing again puts the source back at its start, where the pull above began.
  source->Stop();
  audio().OpenStream(48000);
  source->Play();
  const std::vector<float> heard =
      StreamFrames({0.0137f, 0.0211f, 0.0053f, 0.0333f, 0.0167f, 0.0424f, 0.0101f, 0.05f});
  ASSERT_FALSE(source->isPlaying());  // it ended inside the frames
  // The frame times add up to 0.1926 s, which is 9244.8 and so 9245 sample frames of two floats.
  // The clip's end at 0.1 s falls inside the sixth frame, which runs from 0.0901 to 0.1325 s.
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(std::lround(0.1926 * 48000)) * 2);
  for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(heard[i], whole[i], 1e-5f) << i;
  // Guards against both mixes being silent, which the comparison above would pass.
  EXPECT_GT(PeakLevels(heard).left, 0.5f);
}

TEST_F(StereoMixTest, ASoundStartedInAFrameBeginsThatFramesBlock) {
  audio().OpenStream(48000);
  Step(2, 0.016f);
  // Drops the two silent frames' samples, so that heard[0] belongs to the frame in which the sound
  // starts.
  audio().stream().ClearBlock();
  MakeSource("s", AddClip("tone", 1.0f, 441.0f, 48000))->Play();
  const std::vector<float> heard = StreamFrames({0.016f});
  ASSERT_EQ(heard.size(), 768u * 2);
  // A 441 Hz sine at 48 kHz rises from 0 at the first frame.
  EXPECT_EQ(heard[0], 0.0f);
  // Index 2 is the left side of the second sample frame, about 0.0408. A sound starting one sample
  // late would still pass the check for 0 above, but not this one.
  EXPECT_NEAR(heard[2], kCentre * std::sin(2.0 * std::numbers::pi * 441.0 / 48000), 1e-5);
}

TEST_F(StereoMixTest, APausedSourceHoldsItsPlaceInTheStream) {
  audio().OpenStream(44100);
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->Play();
  const std::vector<float> whole = MixStereo(882);  // the first 20 ms
  ASSERT_EQ(StreamFrames({0.01f}).size(), 882u);
  source->Pause();
  EXPECT_EQ(PeakLevels(StreamFrames({0.01f})).left, 0.0f);
  source->UnPause();
  // It goes on from its 441st frame, where it was paused.
  const std::vector<float> after = StreamFrames({0.01f});
  ASSERT_EQ(after.size(), 882u);
  // 10 ms is 441 sample frames or 882 floats, so whole[882] is the left side of frame 441. The
  // paused 10 ms must not move the source on.
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], whole[882 + i], 1e-5f) << i;
}

struct PlanCase : testing_support::NamedCase {
  double queuedSeconds;
  double blockSeconds;
  bool clear;
  double silenceSeconds;
  double skipSeconds;
};

class AudioQueuePlanTest : public ::testing::TestWithParam<PlanCase> {};

// Rounds, since a product such as 0.035 * 48000 may land just below 1680 and would lose a frame if
// truncated.
std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(std::lround(seconds * 48000));
}

TEST_P(AudioQueuePlanTest, KeepsTheQueueShortAndNeverSilencesSoundStillQueued) {
  const PlanCase& c = GetParam();
  const engine::AudioQueuePlan plan =
      engine::AudioQueuePlan::For(Frames(c.queuedSeconds), Frames(c.blockSeconds), 48000);
  // A cleared queue no longer delays the block, which is why it counts as 0 in the sum below.
  EXPECT_EQ(plan.clear, c.clear);
  EXPECT_EQ(plan.silence, Frames(c.silenceSeconds));
  EXPECT_EQ(plan.skip, Frames(c.skipSeconds));
  // The block's first sound is heard after at most this much.
  const std::size_t ahead = (plan.clear ? 0 : Frames(c.queuedSeconds)) + plan.silence;
  EXPECT_LE(ahead, Frames(0.035));
}

// The lead is 15 ms and the most is 35 ms, both inclusive. After a stall a 100 ms block loses its
// first 80 ms: the 20 ms kept and the 15 ms of silence make 35 ms. With even 1 ms still queued no
// silence is added, as it would cut into sound that is playing.
INSTANTIATE_TEST_SUITE_P(
    Queues, AudioQueuePlanTest,
    ::testing::Values(PlanCase{"RunDryGetsTheLead", 0.0, 0.016, false, 0.015, 0.0},
                      PlanCase{"RunDryAfterAStallKeepsTheBlocksEnd", 0.0, 0.1, false, 0.015, 0.08},
                      PlanCase{"StillPlayingIsLeftAlone", 0.001, 0.016, false, 0.0, 0.0},
                      PlanCase{"AtTheLeadIsLeftAlone", 0.015, 0.1, false, 0.0, 0.0},
                      PlanCase{"AtTheMostIsLeftAlone", 0.035, 0.016, false, 0.0, 0.0},
                      PlanCase{"TooFarAheadStartsAgain", 0.2, 0.016, true, 0.015, 0.0}),
    testing_support::CaseName{});

}  // namespace
