#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/OggDecoder.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::uint8_t> Fixture(const char* name = "tone.ogg") {
  const std::string bytes = testing_support::ReadBytes(std::string(GUTRUN_FIXTURE_DIR "/") + name);
  return {bytes.begin(), bytes.end()};
}

// tone.ogg (tests/fixtures/make_ogg_fixture.py): a quarter second of 440 Hz at half scale on
// the left channel, silence on the right, at 22050 Hz.
TEST(OggDecoderTest, ReadsTheFixtureMixedToMono) {
  const auto bytes = Fixture();
  ASSERT_FALSE(bytes.empty());
  std::string error;
  const auto sound = engine::DecodeOgg(bytes, error);
  ASSERT_TRUE(sound.has_value()) << error;
  EXPECT_EQ(sound->sampleRate, 22050);
  EXPECT_NEAR(static_cast<double>(sound->samples.size()), 22050 / 4, 64);
  float peak = 0.0f;
  int rises = 0;
  for (std::size_t i = 0; i < sound->samples.size(); ++i) {
    peak = std::max(peak, std::abs(sound->samples[i]));
    if (i > 0 && sound->samples[i - 1] < 0.0f && sound->samples[i] >= 0.0f) ++rises;
  }
  EXPECT_NEAR(peak, 0.25f, 0.03f);  // half scale on one of two channels
  EXPECT_NEAR(rises, 110, 2);       // 440 Hz for a quarter second
}

TEST(OggDecoderTest, BytesThatAreNotOggVorbisSayWhy) {
  const auto good = Fixture();
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'R', 'I', 'F', 'F', 0, 0, 0, 0},
      std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
  };
  for (const auto& bytes : bad) {
    std::string error;
    EXPECT_FALSE(engine::DecodeOgg(bytes, error).has_value()) << bytes.size();
    EXPECT_NE(error.find("not an Ogg Vorbis stream"), std::string::npos) << error;
  }
}

// bad-setup.ogg, found by the fuzzer, breaks the setup header. The decoder used to leak what it
// had allocated for it (seen in sanitizer builds); it now works in memory of ours.
TEST(OggDecoderTest, ABrokenSetupHeaderIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Fixture("bad-setup.ogg"), error).has_value());
  EXPECT_NE(error.find("not an Ogg Vorbis stream"), std::string::npos) << error;
}

TEST(OggDecoderTest, ACutStreamGivesWhatItHoldsOrAnError) {
  const auto good = Fixture();
  for (std::size_t size = 0; size < good.size(); size += 97) {
    std::string error;
    const auto sound =
        engine::DecodeOgg(std::vector<std::uint8_t>(good.begin(), good.begin() + size), error);
    EXPECT_TRUE(sound.has_value() || !error.empty()) << size;
    if (sound) {
      EXPECT_LE(sound->samples.size(), 22050u / 4 + 64) << size;
    }
  }
}

}  // namespace
