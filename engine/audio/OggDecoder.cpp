#include "engine/audio/OggDecoder.h"

#include <fmt/format.h>

#include <climits>
#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

constexpr std::size_t kFirstArena = 256 * 1024;
constexpr std::size_t kLargestArena = 32 * 1024 * 1024;

struct CloseVorbis {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

// Appends one decoded frame, its channels averaged.
void AddFrame(std::vector<float>& samples, float** channels, int count, int samplesEach) {
  const auto start = samples.size();
  samples.resize(start + static_cast<std::size_t>(samplesEach), 0.0f);
  for (int ch = 0; ch < count; ++ch) {
    for (int i = 0; i < samplesEach; ++i) {
      samples[start + static_cast<std::size_t>(i)] += channels[ch][i] / static_cast<float>(count);
    }
  }
}

// Decodes with all of the decoder's memory taken from memory. Gives nothing with the decoder's
// error in code, or with error set for a stream that decodes but is no sound for the game.
std::optional<DecodedSound> DecodeIn(std::span<const std::uint8_t> bytes, std::vector<char>& memory,
                                     int& code, std::string& error) {
  stb_vorbis_alloc alloc{memory.data(), static_cast<int>(memory.size())};
  std::unique_ptr<stb_vorbis, CloseVorbis> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, &alloc));
  if (!vorbis) return std::nullopt;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.sample_rate == 0 || info.sample_rate > kHighestSampleRate || info.channels < 1) {
    error = fmt::format("{} channels at {} Hz is not a sound it can play", info.channels,
                        info.sample_rate);
    return std::nullopt;
  }
  DecodedSound sound{static_cast<int>(info.sample_rate), {}};
  const double longest = kLongestSoundSeconds * sound.sampleRate;
  int channelCount = 0;
  float** channels = nullptr;
  while (const int n = stb_vorbis_get_frame_float(vorbis.get(), &channelCount, &channels)) {
    AddFrame(sound.samples, channels, channelCount, n);
    if (static_cast<double>(sound.samples.size()) > longest) {
      error = fmt::format("it is longer than {} seconds", kLongestSoundSeconds);
      return std::nullopt;
    }
  }
  // Running out of memory part way counts as not enough memory, not as the stream's end.
  if (stb_vorbis_get_error(vorbis.get()) == VORBIS_outofmem) {
    code = VORBIS_outofmem;
    return std::nullopt;
  }
  return sound;
}

}  // namespace

std::optional<DecodedSound> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "it is too big to be a sound";
    return std::nullopt;
  }
  // The decoder works in memory of ours, grown until it is enough: it then never calls malloc,
  // so a broken stream can neither leak nor take more than the largest arena.
  for (std::size_t arena = kFirstArena; arena <= kLargestArena; arena *= 2) {
    std::vector<char> memory(arena);
    int code = 0;
    if (auto sound = DecodeIn(bytes, memory, code, error)) return sound;
    if (code != VORBIS_outofmem) {
      if (error.empty()) error = fmt::format("not an Ogg Vorbis stream (decoder error {})", code);
      return std::nullopt;
    }
  }
  error = "the stream needs more than 32 MB to decode";
  return std::nullopt;
}

}  // namespace engine
