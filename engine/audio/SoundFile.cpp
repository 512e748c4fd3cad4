/*
 * Loads a sound in stages: check the extension, check that the file exists, read it whole, then
 * decode it by its extension. Each stage that fails puts the file's path in the message and
 * returns null. A clip is made only once there are samples to put in it.
 */
#include "engine/audio/SoundFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

namespace {

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<AudioClip> LoadSoundFile(const std::string& name, const std::filesystem::path& file,
                                         std::string& error) {
  const std::string ext = LowerExtension(file);
  if (ext != ".wav" && ext != ".ogg") {
    error = fmt::format("{}: a sound file must end in .wav or .ogg", file.string());
    return nullptr;
  }
  std::error_code code;
  // The error_code overload reports a failed lookup as false instead of throwing. Directories are
  // turned away here as well.
  if (!std::filesystem::is_regular_file(file, code)) {
    error = fmt::format("{}: there is no such sound file", file.string());
    return nullptr;
  }
  const auto bytes = ReadBytes(file);
  if (!bytes) {
    error = fmt::format("{}: the sound file cannot be read", file.string());
    return nullptr;
  }
  std::string why;
  auto sound = ext == ".wav" ? DecodeWav(*bytes, why) : DecodeOgg(*bytes, why);
  if (sound && sound->samples.empty()) why = "it holds no sound";
  // Both decoders fill why whenever they return nothing, so an empty why means sound can be
  // dereferenced below.
  if (!why.empty()) {
    error = fmt::format("{}: {}", file.string(), why);
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, sound->sampleRate, std::move(sound->samples));
}

}  // namespace engine
