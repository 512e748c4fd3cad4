/*
 * Checks the sample data behind a clip: how many samples a generated tone holds, how SampleAt
 * reads between samples and at the end, and that a bad sample rate makes the constructor throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/AudioClip.h"

namespace {

TEST(AudioClipTest, ToneHasTheLengthAndRateAsked) {
  auto clip = engine::AudioClip::Tone("beep", 0.5f, 441.0f, 22050);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->sampleRate(), 22050);
  // Length times rate: 0.5 s * 22050 = 11025 samples. A negative length, as below, gives an empty
  // clip.
  EXPECT_EQ(clip->samples().size(), 11025u);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(engine::AudioClip::Tone("none", -1.0f, 441.0f)->samples().size(), 0u);
}

TEST(AudioClipTest, SampleAtInterpolatesAndWrapsOnlyWhenAsked) {
  const engine::AudioClip clip("ramp", 4, {0.25f, 1.0f, 0.5f, -1.0f});
  struct Case {
    double index;
    bool wrap;
    float value;
  };
  // Past the last sample the neighbour is silence, or the first sample when wrapping. Index 3.5
  // thus gives (-1 + 0) / 2 = -0.5 unwrapped and (-1 + 0.25) / 2 = -0.375 wrapped. Wrapping covers
  // only that last gap: index 4.0 is silent even with wrap set, so a looping caller has to bring
  // the index back into range itself.
  for (const Case& c :
       {Case{0.0, false, 0.25f}, Case{0.5, false, 0.625f}, Case{1.25, false, 0.875f},
        Case{3.5, false, -0.5f}, Case{3.5, true, -0.375f}, Case{3.75, true, -0.0625f},
        Case{4.0, true, 0.0f}, Case{-0.5, false, 0.0f}}) {
    EXPECT_FLOAT_EQ(clip.SampleAt(c.index, c.wrap), c.value) << c.index << " wrap " << c.wrap;
  }
}

TEST(AudioClipTest, RefusesARateThatIsNotPositive) {
  for (int rate : {0, -44100}) {
    try {
      engine::AudioClip clip("bad", rate, {0.0f});
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << rate;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("audio clip 'bad' has sample rate"), std::string::npos);
    }
  }
}

}  // namespace
