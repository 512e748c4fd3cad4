#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace engine {

// Reads a RIFF WAVE file: PCM of 8, 16 or 24 bits, or 32-bit floats (also in the extensible
// format), one or two channels at any rate. Chunks other than "fmt " and "data" are skipped.
// Gives nothing, with what is wrong in error, for anything else or for bytes that do not hold
// together.
std::optional<DecodedSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
