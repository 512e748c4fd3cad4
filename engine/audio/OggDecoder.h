#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace engine {

// Reads an Ogg Vorbis file (stb_vorbis), any number of channels mixed down to one. Gives
// nothing, with what is wrong in error, for bytes that are not one.
std::optional<DecodedSound> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
