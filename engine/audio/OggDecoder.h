#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/audio/DecodedSound.h"

namespace engine {

// Reads an Ogg Vorbis file (Xiph's libvorbisfile), any number of channels mixed down to one. Gives
// nothing, with what is wrong in error, for bytes that are not one whole file of one stream.
std::optional<DecodedSound> DecodeOgg(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
