#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Assets;

// The content's list of named assets (sound clips, sprites), read into a world's assets so that
// scene fields can name them. A clip is either a tone, synthesised when first played, or a
// recorded .wav or .ogg file, by its path inside the folder (decoded here):
//   {"clips": [{"name": "warning", "tone": [seconds, hz]},
//              {"name": "squelch", "file": "sounds/squelch.ogg"}],
//    "sprites": [{"name": "door", "size": [w, h], "pixelsPerUnit": 100, "file": "art/door.svg",
//                 "pivot": [x, y], "border": [left, bottom, right, top]}]}
// A sprite's file is relative to the content folder, its pivot 0..1 of its rectangle from the
// bottom left, its borders (for sliced drawing) in pixels within its size.
// Gives the error, naming the file and the entry, and adds nothing then.
std::optional<std::string> LoadAssetManifest(std::string_view json, const std::string& label,
                                             const std::filesystem::path& folder, Assets& assets);
// Clip files are inside the manifest's own folder; the animator controllers of its "animators"
// folder beside it are read too, after the sprites their keys name.
std::optional<std::string> LoadAssetManifestFile(const std::filesystem::path& file, Assets& assets);

}  // namespace engine
