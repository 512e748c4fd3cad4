#include "engine/audio/OggDecoder.h"

#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// The file's bytes as the decoder's input.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::size_t Read(void* out, std::size_t size, std::size_t count, void* source) {
  auto& reader = *static_cast<MemoryReader*>(source);
  // The decoder takes a short read with errno set as a failed read, not as the end.
  errno = 0;
  if (size == 0) return 0;
  const std::size_t whole = std::min(count, (reader.bytes.size() - reader.at) / size);
  if (whole > 0) std::memcpy(out, reader.bytes.data() + reader.at, whole * size);
  reader.at += whole * size;
  return whole;
}

// What a decoder error code means for the file.
std::string Explain(int code) {
  switch (code) {
    case OV_EREAD:
      return "its bytes could not be read";
    case OV_ENOTVORBIS:
      return "its Vorbis headers are missing or cut short";
    case OV_EVERSION:
      return "its Vorbis version is not one the decoder reads";
    case OV_EBADHEADER:
      return "a Vorbis header is broken";
    case OV_EFAULT:
      return "the decoder failed on it (internal fault)";
    case OV_EIMPL:
      return "it uses a Vorbis feature the decoder does not have";
    case OV_EINVAL:
      return "the decoder was given an invalid request";
    case OV_ENOTAUDIO:
      return "a packet is not audio";
    case OV_EBADPACKET:
      return "a packet is broken";
    case OV_EBADLINK:
      return "a section of the stream is corrupt";
    case OV_HOLE:
      return "pages are missing or damaged";
    default:
      return fmt::format("decoder error {}", code);
  }
}

// The decoder's state, released once it has opened (a failed open releases its own).
struct VorbisFile {
  OggVorbis_File file{};
  bool open = false;
  VorbisFile() = default;
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;
  ~VorbisFile() {
    if (open) ov_clear(&file);
  }
};

// Appends one decoded block, its channels averaged.
void AddBlock(std::vector<float>& samples, float** channels, int count, long samplesEach) {
  const auto start = samples.size();
  samples.resize(start + static_cast<std::size_t>(samplesEach), 0.0f);
  for (int ch = 0; ch < count; ++ch) {
    for (long i = 0; i < samplesEach; ++i) {
      samples[start + static_cast<std::size_t>(i)] += channels[ch][i] / static_cast<float>(count);
    }
  }
}

// Decodes to the end, the channels averaged.
bool DecodeAll(OggVorbis_File& file, int channelCount, DecodedSound& sound, std::string& error) {
  const auto longest = static_cast<std::size_t>(kLongestSoundSeconds * sound.sampleRate);
  float** channels = nullptr;
  while (true) {
    const long n = ov_read_float(&file, &channels, 4096, nullptr);
    if (n == 0) return true;
    if (n < 0) {
      error = fmt::format("the Ogg Vorbis stream breaks after {:.2f} s: {}",
                          static_cast<double>(sound.samples.size()) / sound.sampleRate,
                          Explain(static_cast<int>(n)));
      return false;
    }
    AddBlock(sound.samples, channels, channelCount, n);
    if (sound.samples.size() > longest) {
      error = fmt::format("it is longer than {} seconds", kLongestSoundSeconds);
      return false;
    }
  }
}

// Why bytes are left after the last whole page: a page cut short, or bytes that are no page.
std::string Leftover(std::span<const std::uint8_t> rest, std::size_t at) {
  constexpr std::string_view kCapture = "OggS";
  const std::size_t n = std::min(rest.size(), kCapture.size());
  if (std::equal(rest.begin(), rest.begin() + static_cast<long>(n), kCapture.begin())) {
    return fmt::format("it is cut short inside the Ogg page at byte {}", at);
  }
  return fmt::format("the bytes at {} are damaged or not Ogg", at);
}

// What is wrong with the file's Ogg pages, or nothing when they are whole, hold one stream and
// the last one ends it. The decoder skips a damaged page and plays a cut file up to the cut
// without a word, and it reports a chained second stream as a gap in the first.
std::string PageProblem(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kChunk = 64 * 1024;
  if (bytes.empty()) return "it is empty";
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_page page{};
  std::string problem;
  bool ended = false;
  bool pastStarts = false;
  std::size_t at = 0;
  std::size_t fed = 0;
  while (problem.empty()) {
    const long n = ogg_sync_pageseek(&sync, &page);
    if (n < 0) {
      problem = fmt::format("the bytes at {} are damaged or not Ogg", at);
    } else if (n > 0 && ogg_page_bos(&page) && pastStarts) {
      problem = fmt::format("a second stream is chained on at byte {}; a sound is one stream", at);
    } else if (n > 0) {
      at += static_cast<std::size_t>(n);
      pastStarts = ogg_page_bos(&page) == 0;
      ended = ogg_page_eos(&page) != 0;
    } else if (fed == bytes.size()) {
      break;
    } else {
      const std::size_t size = std::min(kChunk, bytes.size() - fed);
      char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
      if (buffer == nullptr) {
        problem = "there is not enough memory to read its pages";
        break;
      }
      std::memcpy(buffer, bytes.data() + fed, size);
      ogg_sync_wrote(&sync, static_cast<long>(size));
      fed += size;
    }
  }
  ogg_sync_clear(&sync);
  if (!problem.empty()) return problem;
  if (at < bytes.size()) return Leftover(bytes.subspan(at), at);
  if (!ended) return "it is cut short: its last page does not end the stream";
  return {};
}

}  // namespace

std::optional<DecodedSound> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error) {
  const std::string pages = PageProblem(bytes);
  MemoryReader reader{bytes};
  // Read once from start to end. Opened for seeking, libvorbisfile 1.3.7 first walks the whole
  // file, and leaks a little there on some broken ones the fuzzer found.
  const ov_callbacks callbacks{Read, nullptr, nullptr, nullptr};
  VorbisFile vorbis;
  if (const int code = ov_open_callbacks(&reader, &vorbis.file, nullptr, 0, callbacks); code < 0) {
    error = fmt::format("not an Ogg Vorbis stream: {}", Explain(code));
    if (!pages.empty()) error += fmt::format(" ({})", pages);
    return std::nullopt;
  }
  vorbis.open = true;
  if (!pages.empty()) {
    error = pages;
    return std::nullopt;
  }
  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (info == nullptr) {
    error = "not an Ogg Vorbis stream: it describes no sound";
    return std::nullopt;
  }
  if (info->rate <= 0 || info->rate > kHighestSampleRate || info->channels < 1) {
    error =
        fmt::format("{} channels at {} Hz is not a sound it can play", info->channels, info->rate);
    return std::nullopt;
  }
  DecodedSound sound{static_cast<int>(info->rate), {}};
  if (!DecodeAll(vorbis.file, info->channels, sound, error)) return std::nullopt;
  return sound;
}

}  // namespace engine
