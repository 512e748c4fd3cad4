/*
 * Reads a RIFF WAVE file from memory into mono float samples. Decode walks the chunks in file
 * order: ReadFormat checks the "fmt " chunk, and ReadSamples then uses that format to convert the
 * "data" chunk. The helpers report problems by throwing WavError, which DecodeWav turns into an
 * error message and an empty result. The sample readers do no bounds or format checks of their
 * own, so they depend on the checks made before them.
 */
#include "engine/audio/WavDecoder.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace engine {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Used only inside this decoder, so that DecodeWav can catch bad content while other exceptions,
// such as running out of memory, pass through.
class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a little-endian number of up to 4 bytes: 0x44 0xAC gives 0xAC44, or 44100. The caller must
// make sure the bytes exist.
std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

bool Is(std::span<const std::uint8_t> b, std::size_t at, std::string_view id) {
  // The length test comes first, so a short file compares as different instead of being read past
  // its end.
  return b.size() >= at + id.size() && std::memcmp(b.data() + at, id.data(), id.size()) == 0;
}

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
  std::size_t blockAlign = 0;
};

Format ReadFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16) {
    throw WavError(fmt::format("the \"fmt \" chunk has {} bytes, fewer than 16", chunk.size()));
  }
  Format f;
  f.code = static_cast<std::uint16_t>(Le(chunk, 0, 2));
  f.channels = static_cast<int>(Le(chunk, 2, 2));
  // Stays unsigned until the range check below, so a huge rate cannot turn negative and slip past
  // it.
  const std::uint32_t rate = Le(chunk, 4, 4);
  f.blockAlign = Le(chunk, 12, 2);
  f.bits = static_cast<int>(Le(chunk, 14, 2));
  if (f.code == kExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (chunk.size() < 40) throw WavError("the extensible \"fmt \" chunk is cut short");
    f.code = static_cast<std::uint16_t>(Le(chunk, 24, 2));
  }
  if (f.code != kPcm && f.code != kFloat) {
    throw WavError(fmt::format("format {} is neither PCM nor float", f.code));
  }
  const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24;
  if ((f.code == kPcm && !pcmBits) || (f.code == kFloat && f.bits != 32)) {
    throw WavError(fmt::format("{}-bit {} samples are not supported (PCM 8, 16 or 24, float 32)",
                               f.bits, f.code == kPcm ? "PCM" : "float"));
  }
  if (f.channels != 1 && f.channels != 2) {
    throw WavError(fmt::format("{} channels; only mono and stereo are supported", f.channels));
  }
  if (rate == 0 || rate > kHighestSampleRate) {
    throw WavError(fmt::format("sample rate {} is out of range", rate));
  }
  f.sampleRate = static_cast<int>(rate);
  // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes. Since channels and bits are checked by now, a
  // matching block size is never 0, and ReadSamples can divide by it.
  const auto expected = static_cast<std::size_t>(f.channels * f.bits / 8);
  if (f.blockAlign != expected) {
    throw WavError(fmt::format("block size {} does not match {} channels of {} bits", f.blockAlign,
                               f.channels, f.bits));
  }
  return f;
}

float SampleAt(std::span<const std::uint8_t> data, std::size_t at, const Format& f) {
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and 255 about 0.992.
      return (static_cast<float>(data[at]) - 128.0f) / 128.0f;
    case 16:
      // The cast to a signed type brings the sign back: 0x8000 is -32768 and becomes -1.0.
      return static_cast<float>(static_cast<std::int16_t>(Le(data, at, 2))) / 32768.0f;
    case 24: {
      // Shifted up to the top of a 32-bit word, the sign comes along.
      const auto word = static_cast<std::int32_t>(Le(data, at, 3) << 8);
      // The bytes 00 00 80 become 0x80000000 and so exactly -1.0.
      return static_cast<float>(word) / 2147483648.0f;
    }
    // ReadFormat lets only 32-bit floats get this far. Their bits are copied as they are, so the
    // value is not clamped to -1..1.
    default: {
      const std::uint32_t word = Le(data, at, 4);
      float v = 0.0f;
      std::memcpy(&v, &word, sizeof v);
      return v;
    }
  }
}

std::vector<float> ReadSamples(std::span<const std::uint8_t> data, const Format& f) {
  if (data.size() % f.blockAlign != 0) {
    throw WavError(fmt::format("the \"data\" chunk's {} bytes are not whole frames of {} bytes",
                               data.size(), f.blockAlign));
  }
  const std::size_t frames = data.size() / f.blockAlign;
  // Checked before the samples are allocated, so an overlong file costs no memory here.
  if (static_cast<double>(frames) / f.sampleRate > kLongestSoundSeconds) {
    throw WavError(fmt::format("it is longer than {} seconds", kLongestSoundSeconds));
  }
  const std::size_t width = static_cast<std::size_t>(f.bits / 8);
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    float sum = 0.0f;
    for (int ch = 0; ch < f.channels; ++ch) {
      sum += SampleAt(data, i * f.blockAlign + static_cast<std::size_t>(ch) * width, f);
    }
    // Averaging keeps the mix in the range of its channels: 1.0 and 0.5 give 0.75, where a sum
    // would give 1.5.
    samples[i] = sum / static_cast<float>(f.channels);
  }
  return samples;
}

DecodedSound Decode(std::span<const std::uint8_t> bytes) {
  if (!Is(bytes, 0, "RIFF") || !Is(bytes, 8, "WAVE")) throw WavError("not a RIFF WAVE file");
  // The stored size leaves out the first 8 bytes, so a 44-byte file says 36. Bytes after this end
  // are ignored. The "WAVE" match above has already shown that the size field is there.
  const std::size_t riffEnd = std::size_t{8} + Le(bytes, 4, 4);
  if (riffEnd > bytes.size()) {
    throw WavError(fmt::format("the file says it has {} bytes but has {}", riffEnd, bytes.size()));
  }
  std::optional<Format> format;
  for (std::size_t at = 12; at < riffEnd;) {
    if (riffEnd - at < 8) throw WavError(fmt::format("a chunk header at byte {} is cut short", at));
    const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
    const std::size_t size = Le(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    // Comparing with what is left avoids adding an unchecked size to an offset. The header check
    // above keeps the subtraction from wrapping below 0.
    if (size > riffEnd - body) {
      throw WavError(fmt::format("chunk \"{}\" at byte {} says it has {} bytes; only {} are left",
                                 id, at, size, riffEnd - body));
    }
    const auto chunk = bytes.subspan(body, size);
    if (id == "fmt ") {
      if (format) throw WavError("it has two \"fmt \" chunks");
      format = ReadFormat(chunk);
    } else if (id == "data") {
      if (!format) throw WavError("the \"data\" chunk comes before the \"fmt \" chunk");
      // The first "data" chunk ends the walk, so chunks after it are not looked at. Chunks with
      // other names are skipped.
      return DecodedSound{format->sampleRate, ReadSamples(chunk, *format)};
    }
    // Chunks of odd size are padded to an even one; the pad byte may be missing at the end.
    at = body + size + (size % 2);
  }
  // Reached when the chunks run out before any "data", or at once when the RIFF size leaves no
  // room for a chunk.
  throw WavError(format ? "it has no \"data\" chunk" : "it has no \"fmt \" chunk");
}

}  // namespace

std::optional<DecodedSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
  try {
    return Decode(bytes);
  } catch (const WavError& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
