#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

// A clip recorded in a .wav or .ogg file (by its extension, in any case), named name. Gives
// null, with a message naming the file and what was wrong in error, when it cannot be read, is
// not a sound of that kind, or holds no sound.
std::shared_ptr<AudioClip> LoadSoundFile(const std::string& name, const std::filesystem::path& file,
                                         std::string& error);

}  // namespace engine
