#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/OggDecoder.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::uint8_t> Fixture(const std::string& name = "tone.ogg") {
  const std::string bytes = testing_support::ReadBytes(std::string(GUTRUN_FIXTURE_DIR "/") + name);
  return {bytes.begin(), bytes.end()};
}

// The tones of make_ogg_fixture.py: a sine at half scale on the first channel, the others silent.
struct ToneCase : testing_support::NamedCase {
  std::string file;
  int sampleRate;
  std::size_t samples;
  int channels;
  int hz;
};

class OggToneTest : public testing::TestWithParam<ToneCase> {};

TEST_P(OggToneTest, DecodesToItsLengthAndRateMixedToMono) {
  const ToneCase& tone = GetParam();
  std::string error;
  const auto sound = engine::DecodeOgg(Fixture(tone.file), error);
  ASSERT_TRUE(sound.has_value()) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(sound->sampleRate, tone.sampleRate);
  EXPECT_EQ(sound->samples.size(), tone.samples);
  float peak = 0.0f;
  int rises = 0;
  for (std::size_t i = 0; i < sound->samples.size(); ++i) {
    peak = std::max(peak, std::abs(sound->samples[i]));
    if (i > 0 && sound->samples[i - 1] < 0.0f && sound->samples[i] >= 0.0f) ++rises;
  }
  // The silent channels count in the average.
  EXPECT_NEAR(peak, 0.5f / static_cast<float>(tone.channels), 0.03f);
  const double seconds = static_cast<double>(tone.samples) / tone.sampleRate;
  EXPECT_NEAR(rises, tone.hz * seconds, 2);
}

INSTANTIATE_TEST_SUITE_P(OggDecoderTest, OggToneTest,
                         testing::Values(ToneCase{"Mono", "tone-mono.ogg", 48000, 4800, 1, 1000},
                                         ToneCase{"Stereo", "tone.ogg", 22050, 5512, 2, 440},
                                         ToneCase{"ThreeChannels", "tone-three.ogg", 44100, 8820, 3,
                                                  440}),
                         testing_support::CaseName{});

// Files made from tone.ogg, whose pages start at 0, 58 and 3687 (the last one) and which ends at
// 4160. The decoder would skip a damaged page and play a cut file up to the cut; the game refuses
// both, so a broken file in content is found.
enum class Damage { CutAt, FlipByteAt, AddBytesAtEnd, ChainTheMonoTone };

struct DamageCase : testing_support::NamedCase {
  Damage damage;
  std::size_t at;
  std::string error;
};

std::vector<std::uint8_t> Damaged(const DamageCase& c) {
  auto bytes = Fixture();
  switch (c.damage) {
    case Damage::CutAt:
      bytes.resize(c.at);
      break;
    case Damage::FlipByteAt:
      bytes.at(c.at) ^= 0x5a;
      break;
    case Damage::AddBytesAtEnd:
      bytes.resize(bytes.size() + c.at, 'x');
      break;
    case Damage::ChainTheMonoTone: {
      const auto mono = Fixture("tone-mono.ogg");
      bytes.insert(bytes.end(), mono.begin(), mono.end());
      break;
    }
  }
  return bytes;
}

class OggDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(OggDamageTest, IsRefusedSayingWhy) {
  ASSERT_EQ(Fixture().size(), 4160u);
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Damaged(GetParam()), error).has_value());
  EXPECT_EQ(error, GetParam().error);
}

constexpr const char* kBrokenHeader = "not an Ogg Vorbis stream: a Vorbis header is broken";
constexpr const char* kNoHeaders =
    "not an Ogg Vorbis stream: its Vorbis headers are missing or cut short";

INSTANTIATE_TEST_SUITE_P(
    OggDecoderTest, OggDamageTest,
    testing::Values(
        DamageCase{"Empty", Damage::CutAt, 0, std::string(kNoHeaders) + " (it is empty)"},
        DamageCase{"CutInTheFirstPage", Damage::CutAt, 40,
                   std::string(kNoHeaders) + " (it is cut short inside the Ogg page at byte 0)"},
        DamageCase{"CutInTheSetupHeader", Damage::CutAt, 3000,
                   std::string(kNoHeaders) + " (it is cut short inside the Ogg page at byte 58)"},
        DamageCase{"CutBeforeTheLastPage", Damage::CutAt, 3687,
                   "it is cut short: its last page does not end the stream"},
        DamageCase{"CutInTheLastPageHeader", Damage::CutAt, 3700,
                   "it is cut short inside the Ogg page at byte 3687"},
        DamageCase{"OneByteShort", Damage::CutAt, 4159,
                   "it is cut short inside the Ogg page at byte 3687"},
        DamageCase{"ADamagedSetupPage", Damage::FlipByteAt, 2000,
                   std::string(kBrokenHeader) + " (the bytes at 58 are damaged or not Ogg)"},
        DamageCase{"ADamagedLastPage", Damage::FlipByteAt, 4000,
                   "the bytes at 3687 are damaged or not Ogg"},
        DamageCase{"BytesAfterTheEnd", Damage::AddBytesAtEnd, 3,
                   "the bytes at 4160 are damaged or not Ogg"},
        DamageCase{"ASecondStreamChainedOn", Damage::ChainTheMonoTone, 0,
                   "a second stream is chained on at byte 4160; a sound is one stream"}),
    testing_support::CaseName{});

TEST(OggDecoderTest, EveryCutOfTheFixtureIsRefused) {
  const auto good = Fixture();
  for (std::size_t size = 0; size < good.size(); ++size) {
    std::string error;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(size));
    EXPECT_FALSE(engine::DecodeOgg(cut, error).has_value()) << size;
    EXPECT_NE(error.find("cut short"), std::string::npos) << size << ": " << error;
  }
}

TEST(OggDecoderTest, AWavFileIsNotOgg) {
  const std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(wav, error).has_value());
  EXPECT_EQ(error, std::string(kNoHeaders) + " (the bytes at 0 are damaged or not Ogg)");
}

// bad-setup.ogg, found by the fuzzer, breaks the setup header and its page's checksum. The first
// decoder we used leaked what it had allocated for it (seen in sanitizer builds).
TEST(OggDecoderTest, ABrokenSetupHeaderIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Fixture("bad-setup.ogg"), error).has_value());
  EXPECT_EQ(error, std::string(kBrokenHeader) + " (the bytes at 58 are damaged or not Ogg)");
}

// bad-comment.ogg, found by the fuzzer, ends inside the page of the comment and setup headers,
// and the comment header claims 926 million comments. The first decoder we used wrote out of
// bounds on it and crashed the game.
TEST(OggDecoderTest, AHugeCommentCountInACutPageIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Fixture("bad-comment.ogg"), error).has_value());
  EXPECT_EQ(error, std::string(kNoHeaders) + " (it is cut short inside the Ogg page at byte 58)");
}

// bad-last-page.ogg, found by the fuzzer: its last page fails its checksum. Opened for seeking,
// libvorbisfile leaked while it looked for the end of the file (seen in sanitizer builds).
TEST(OggDecoderTest, ADamagedLastPageThatLeakedTheSeekingOpenIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Fixture("bad-last-page.ogg"), error).has_value());
  EXPECT_EQ(error, "the bytes at 3650 are damaged or not Ogg");
}

// long-silence.ogg (make_ogg_fixture.py): 601 s, a second longer than the game takes.
TEST(OggDecoderTest, ASoundLongerThanTheLongestIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::DecodeOgg(Fixture("long-silence.ogg"), error).has_value());
  EXPECT_EQ(error, "it is longer than 600 seconds");
}

}  // namespace
