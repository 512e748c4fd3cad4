/*
 * Builds small WAV files in memory and checks what DecodeWav makes of them: the mono samples and
 * rate of good files, and the message for bad ones. The helpers nest the way the format does: Put
 * writes numbers and ids, Fmt and Floats make chunk bodies, Chunk adds id, size and pad, and Riff
 * wraps the chunks in the file header. Bad files come from odd arguments to these helpers or from
 * changing finished bytes, so a case can differ from a good file in one respect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/WavDecoder.h"
#include "tests/support/CaseName.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low size bytes of v, lowest first, as RIFF stores numbers: 0x1234 with size 2 becomes
// 34 12.
void Put(Bytes& b, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Byte by byte: g++ 12 at -O2 wrongly warns that a range insert into an empty vector overflows.
void Put(Bytes& b, const char* id) {
  // Reads four characters whatever the string's length, so shorter ids need their spaces, as in
  // "fmt ".
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(id[i]));
}

// One chunk, padded to an even size as RIFF asks.
Bytes Chunk(const char* id, const Bytes& body, bool pad = true) {
  Bytes b;
  Put(b, id);
  // The size is that of the body without its pad byte, so a reader has to work out the pad from an
  // odd size.
  Put(b, static_cast<std::uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2) b.push_back(0);
  return b;
}

// The 16-byte format body: code, channels, rate, bytes per second, bytes per frame and bits per
// sample. For 44100 Hz, 2 channels and 16 bits the derived fields are 176400 and 4.
Bytes Fmt(int code, int channels, std::uint32_t rate, int bits) {
  Bytes b;
  Put(b, static_cast<std::uint32_t>(code), 2);
  Put(b, static_cast<std::uint32_t>(channels), 2);
  Put(b, rate, 4);
  Put(b, rate * static_cast<std::uint32_t>(channels * bits / 8), 4);
  Put(b, static_cast<std::uint32_t>(channels * bits / 8), 2);
  Put(b, static_cast<std::uint32_t>(bits), 2);
  return b;
}

// The extensible form: the real format code is at the start of the sub-format GUID.
Bytes ExtensibleFmt(int code, int channels, std::uint32_t rate, int bits) {
  Bytes b = Fmt(0xFFFE, channels, rate, bits);
  // 22 bytes follow this size field: 2 for the valid bits, 4 for the channel mask and 16 for the
  // GUID.
  Put(b, 22, 2);
  Put(b, static_cast<std::uint32_t>(bits), 2);
  Put(b, 0, 4);
  Put(b, static_cast<std::uint32_t>(code), 2);
  // Filler for the other 14 bytes of the GUID. The extensible good case holds it too, so the
  // decoder has to accept a file by the code alone.
  b.resize(b.size() + 14, 0xAA);
  return b;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  Put(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  Put(b, "RIFF");
  // Counts "WAVE" and the chunks but not the 8 bytes of id and size before them, so a file is 8
  // bytes longer than it says here.
  Put(b, static_cast<std::uint32_t>(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes Floats(const std::vector<float>& values) {
  Bytes b;
  for (float v : values) {
    std::uint32_t word = 0;
    // Copies the float's bits into an integer, so that Put writes them lowest byte first on any
    // machine.
    std::memcpy(&word, &v, sizeof word);
    Put(b, word, 4);
  }
  return b;
}

struct GoodCase : testing_support::NamedCase {
  Bytes file;
  int sampleRate;
  std::vector<float> samples;
};

class WavGoodTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WavGoodTest, ReadsTheSamplesMixedToMono) {
  const GoodCase& c = GetParam();
  std::string error;
  const auto sound = engine::DecodeWav(c.file, error);
  ASSERT_TRUE(sound.has_value()) << error;
  EXPECT_EQ(sound->sampleRate, c.sampleRate);
  // Stops the test on a wrong count, as the loop would otherwise read past the shorter list.
  ASSERT_EQ(sound->samples.size(), c.samples.size());
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    EXPECT_NEAR(sound->samples[i], c.samples[i], 1e-6f) << i;
  }
}

// 8-bit samples are unsigned around 128, so 192 is 64 / 128 = 0.5; the wider PCM ones are signed.
// In the 16-bit stereo case 0x4000 is 0.5 and its partner 0, which average to 0.25. The 24-bit
// bytes 00 00 C0 are negative and give -0.5. An empty data chunk is a valid sound with no samples.
INSTANTIATE_TEST_SUITE_P(
    Files, WavGoodTest,
    ::testing::Values(
        GoodCase{"Pcm8Mono",
                 Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", {0, 128, 192})}),
                 8000,
                 {-1.0f, 0.0f, 0.5f}},
        GoodCase{"Pcm16Stereo",
                 Riff({Chunk("fmt ", Fmt(1, 2, 44100, 16)),
                       Chunk("data", {0x00, 0x40, 0x00, 0x00, 0x00, 0x80, 0x00, 0x80})}),
                 44100,
                 {0.25f, -1.0f}},
        GoodCase{"Pcm24Mono",
                 Riff({Chunk("fmt ", Fmt(1, 1, 96000, 24)),
                       Chunk("data", {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0})}),
                 96000,
                 {0.5f, -0.5f}},
        GoodCase{
            "Float32Mono",
            Riff({Chunk("fmt ", Fmt(3, 1, 48000, 32)), Chunk("data", Floats({0.75f, -0.125f}))}),
            48000,
            {0.75f, -0.125f}},
        GoodCase{"ExtensibleFloatStereo",
                 Riff({Chunk("fmt ", ExtensibleFmt(3, 2, 22050, 32)),
                       Chunk("data", Floats({1.0f, 0.0f, -0.5f, -0.5f}))}),
                 22050,
                 {0.5f, -0.5f}},
        GoodCase{"OddUnknownChunksAreSkippedWithTheirPad",
                 Riff({Chunk("LIST", {1, 2, 3}), Chunk("fmt ", Fmt(1, 1, 8000, 8)),
                       Chunk("fact", {9}), Chunk("data", {255})}),
                 8000,
                 {127.0f / 128.0f}},
        GoodCase{"OddDataAtTheEndWithoutItsPad",
                 Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", {128, 0, 64}, false)}),
                 8000,
                 {0.0f, -1.0f, -0.5f}},
        GoodCase{"AnEmptyDataChunk",
                 Riff({Chunk("fmt ", Fmt(1, 1, 8000, 8)), Chunk("data", {})}),
                 8000,
                 {}}),
    testing_support::CaseName{});

struct BadCase : testing_support::NamedCase {
  Bytes file;
  // A part of the message, not all of it.
  std::string expected;
};

class WavBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavBadTest, SaysWhatIsWrong) {
  const BadCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(engine::DecodeWav(c.file, error).has_value());
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
}

Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

// The size field is bytes 4 to 7, so the file must have at least 8. It works on a copy and leaves
// kGood as it is.
Bytes WithRiffSize(Bytes b, std::uint32_t size) {
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return b;
}

// 48 bytes: 12 of file header, 24 of "fmt " chunk, then the "data" chunk at byte 36 with 8 of
// header and 4 of samples.
const Bytes kGood = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", {0, 0, 1, 0})});

// ChunkPastTheEnd cuts kGood to 46 bytes and sets the RIFF size to 38 to match, so the fault left
// is in the data chunk. The cases with an unusable format have no data chunk, so the format must
// be judged before a missing "data" is reported. TooLong needs just 601 bytes, as one 8-bit sample
// a second makes 601 s.
INSTANTIATE_TEST_SUITE_P(
    Files, WavBadTest,
    ::testing::Values(
        BadCase{"Empty", {}, "not a RIFF WAVE file"},
        BadCase{"NotRiff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE"},
        BadCase{"RiffSizePastTheEnd", WithRiffSize(kGood, 1000), "says it has 1008 bytes but has"},
        BadCase{"ChunkPastTheEnd", WithRiffSize(Cut(kGood, kGood.size() - 2), kGood.size() - 10),
                "chunk \"data\" at byte 36 says it has 4 bytes; only 2 are left"},
        BadCase{"ChunkHeaderCut", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), {'d', 'a', 't'}}),
                "a chunk header at byte 36 is cut short"},
        BadCase{"NoFmt", Riff({Chunk("LIST", {})}), "no \"fmt \" chunk"},
        BadCase{"NoData", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16))}), "no \"data\" chunk"},
        BadCase{"DataBeforeFmt", Riff({Chunk("data", {0, 0}), Chunk("fmt ", Fmt(1, 1, 8000, 16))}),
                "comes before the \"fmt \" chunk"},
        BadCase{"TwoFmt",
                Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("fmt ", Fmt(1, 1, 8000, 16))}),
                "two \"fmt \" chunks"},
        BadCase{"ShortFmt", Riff({Chunk("fmt ", {1, 0, 1, 0})}), "has 4 bytes, fewer than 16"},
        BadCase{"CompressedFormat", Riff({Chunk("fmt ", Fmt(2, 1, 8000, 4))}),
                "format 2 is neither PCM nor float"},
        BadCase{"Pcm32", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 32))}), "32-bit PCM samples"},
        BadCase{"Float64", Riff({Chunk("fmt ", Fmt(3, 1, 8000, 64))}), "64-bit float samples"},
        BadCase{"SixChannels", Riff({Chunk("fmt ", Fmt(1, 6, 8000, 16))}), "6 channels"},
        BadCase{"RateZero", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16))}), "sample rate 0"},
        BadCase{"ExtensibleCut", Riff({Chunk("fmt ", Fmt(0xFFFE, 1, 8000, 16))}), "cut short"},
        BadCase{"BlockAlignWrong",
                [] {
                  Bytes f = Fmt(1, 2, 8000, 16);
                  // Byte 12 is the low byte of the frame size, which is 4 for two 16-bit channels.
                  f[12] = 3;
                  return Riff({Chunk("fmt ", f)});
                }(),
                "block size 3 does not match 2 channels of 16 bits"},
        BadCase{"PartFrame", Riff({Chunk("fmt ", Fmt(1, 2, 8000, 16)), Chunk("data", {0, 0, 0})}),
                "3 bytes are not whole frames of 4 bytes"},
        BadCase{"TooLong",
                Riff({Chunk("fmt ", Fmt(1, 1, 1, 8)), Chunk("data", Bytes(601, 128))}),
                "longer than 600 seconds"}),
    testing_support::CaseName{});

}  // namespace
