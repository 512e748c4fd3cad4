// Tones are made when first read, so a manifest full of them costs little at start.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "tests/support/AllocationCount.h"

namespace {

// 60 s at 8000 Hz is 480000 samples, far over the 1024 bytes allowed for making the clip.
TEST(ToneOnFirstUseTest, ATonesSamplesAreMadeWhenFirstRead) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  testing_support::AllocationCount made;
  auto clip = engine::AudioClip::Tone("long", 60.0f, 440.0f, 8000);
  EXPECT_LT(made.bytes(), 1024u);
  EXPECT_FLOAT_EQ(clip->length(), 60.0f);

  // Counting starts after length() was asked, so if that call had already made the samples, the
  // size check below would fail.
  testing_support::AllocationCount read;
  ASSERT_EQ(clip->samples().size(), 480000u);
  EXPECT_GE(read.bytes(), 480000u * sizeof(float));
  EXPECT_NEAR(clip->SampleAt(2.0, false), std::sin(2.0 * 2.0 * 3.14159265358979 * 440.0 / 8000),
              1e-5);
}

// SampleAt must come before samples() here, so that it is the call that meets a tone not yet made.
TEST(ToneOnFirstUseTest, AToneReadFirstSampleBySampleMatchesItsSamples) {
  auto clip = engine::AudioClip::Tone("short", 0.01f, 300.0f, 1000);
  const float first = clip->SampleAt(3.0, false);
  EXPECT_EQ(clip->samples().size(), 10u);
  EXPECT_FLOAT_EQ(first, clip->samples()[3]);
}

}  // namespace
