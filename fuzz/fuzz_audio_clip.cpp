// Recorded sounds: any bytes either decode or give an error, never a crash, in both readers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  engine::DecodeWav(bytes, error);
  engine::DecodeOgg(bytes, error);
  return 0;
}
