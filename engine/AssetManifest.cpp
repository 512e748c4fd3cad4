/*
 * Turns manifest JSON into sound clips and sprites and puts them into the assets under their
 * names. Small helpers each check one piece of an entry and throw a ManifestError that says which
 * entry is at fault, and LoadAssetManifest turns that, or a JSON library exception, into the
 * returned text. Everything is built in local lists first, and the assets are touched only after
 * the last check has passed. The file variant reads the text, takes the manifest's folder as the
 * content folder, and goes on to the animator controllers once the sprites are in.
 */
#include "engine/AssetManifest.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/DecodedSound.h"
#include "engine/audio/SoundFile.h"
#include "engine/core/Assets.h"
#include "engine/core/Quote.h"
#include "engine/io/JsonError.h"
#include "engine/io/TextFile.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// LoadAssetManifest catches this type and the JSON library's exceptions, nothing else, so a plain
// std::runtime_error thrown below it goes on to the caller.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs before the rest of an entry is read, because it is evaluated as an argument of SoundClip
// and SpriteOf. Messages use the zero-based index, as there is no name to quote yet.
std::string NameOf(const Json& entry, const char* list, std::size_t i) {
  if (!entry.is_object()) throw ManifestError(fmt::format("{} {}: expected an object", list, i));
  auto name = entry.find("name");
  if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) {
    throw ManifestError(fmt::format("{} {}: needs a \"name\" text", list, i));
  }
  return name->get<std::string>();
}

double Number(const Json& j, const std::string& where) {
  if (!j.is_number()) throw ManifestError(where + ": expected a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) throw ManifestError(where + ": expected a finite number");
  return v;
}

std::shared_ptr<AudioClip> Tone(const Json& tone, const std::string& name) {
  if (!tone.is_array() || tone.size() != 2) {
    throw ManifestError(fmt::format("clip {}: \"tone\" must be [seconds, hz]", Quote(name)));
  }
  const double seconds = Number(tone[0], "clip " + Quote(name) + " seconds");
  const double hz = Number(tone[1], "clip " + Quote(name) + " hz");
  // Zero hz and both upper limits are accepted, zero seconds is not. The test is made on the
  // doubles, before they are narrowed to float.
  if (seconds <= 0.0 || seconds > kLongestSoundSeconds || hz < 0.0 || hz > 20000.0) {
    throw ManifestError(fmt::format("clip {}: tone out of range", Quote(name)));
  }
  return AudioClip::Tone(name, static_cast<float>(seconds), static_cast<float>(hz));
}

// Content names its files inside the content folder; a path that could leave it is refused.
std::filesystem::path ContentPath(const Json& file, const std::string& name) {
  // A value that is not a text becomes an empty one here, so both mistakes end in the same error.
  const std::string text = file.is_string() ? file.get<std::string>() : std::string();
  if (text.empty()) {
    throw ManifestError(fmt::format("clip {}: \"file\" must be a path text", Quote(name)));
  }
  const std::filesystem::path path(text);
  // The root path covers a drive name as well as a leading slash. Parts are compared whole, so
  // "a..b.ogg" passes, while "a/../b.ogg" is refused even though it would end up inside the
  // folder.
  const bool leaves = path.has_root_path() || std::any_of(path.begin(), path.end(),
                                                          [](const auto& p) { return p == ".."; });
  if (leaves) {
    throw ManifestError(fmt::format("clip {}: \"file\" {} must stay inside the content folder",
                                    Quote(name), Quote(text)));
  }
  return path;
}

std::shared_ptr<AudioClip> Recorded(const Json& file, const std::string& name,
                                    const std::filesystem::path& folder) {
  std::string error;
  // The path has to be checked before it is joined, since joining a rooted path to the folder
  // would discard the folder.
  auto clip = LoadSoundFile(name, folder / ContentPath(file, name), error);
  if (!clip) throw ManifestError(fmt::format("clip {}: {}", Quote(name), error));
  return clip;
}

std::shared_ptr<AudioClip> SoundClip(const Json& entry, const std::string& name,
                                     const std::filesystem::path& folder) {
  const auto tone = entry.find("tone");
  const auto file = entry.find("file");
  const bool hasTone = tone != entry.end();
  // The two flags are equal when both keys are present or both are missing, so exactly one of them
  // gets past this line.
  if (hasTone == (file != entry.end())) {
    throw ManifestError(fmt::format(
        "clip {}: needs either \"tone\": [seconds, hz] or \"file\": a .wav or .ogg path",
        Quote(name)));
  }
  return hasTone ? Tone(*tone, name) : Recorded(*file, name, folder);
}

// A picture inside the content folder: a relative path to an .svg or a .png that stays there.
std::string FileOf(const Json& j, const std::string& name) {
  const std::string where = "sprite " + Quote(name) + " file";
  if (!j.is_string()) throw ManifestError(where + ": expected a text");
  const std::string file = j.get<std::string>();
  const std::filesystem::path path(file);
  // The comparison is case-sensitive, so "door.PNG" is refused. A file called just ".svg" is
  // refused too, because its extension counts as empty.
  const std::string ext = path.extension().string();
  if (ext != ".svg" && ext != ".png") {
    throw ManifestError(fmt::format("{} {}: expected an .svg or a .png", where, Quote(file)));
  }
  // On Windows "C:door.svg" and "/door.svg" are not absolute, yet each would escape the folder
  // when joined, hence the two extra tests.
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
    throw ManifestError(
        fmt::format("{} {}: must be relative to the content folder", where, Quote(file)));
  }
  for (const auto& part : path) {
    if (part == "..") {
      throw ManifestError(
          fmt::format("{} {}: must stay in the content folder", where, Quote(file)));
    }
  }
  // The text is kept as written and not joined to the folder. Unlike a clip's file, the picture is
  // not opened here.
  return file;
}

// Exactly n finite numbers.
std::vector<double> Numbers(const Json& j, std::size_t n, const std::string& where,
                            const char* form) {
  // The exact count is what lets callers index the result up to n - 1 without checking again.
  if (!j.is_array() || j.size() != n)
    throw ManifestError(fmt::format("{} must be {}", where, form));
  std::vector<double> out;
  for (const Json& item : j) out.push_back(Number(item, where));
  return out;
}

glm::vec2 PivotOf(const Json& j, const std::string& name) {
  const std::string where = "sprite " + Quote(name) + " \"pivot\"";
  const std::vector<double> v = Numbers(j, 2, where, "[x, y]");
  for (double x : v) {
    if (x < 0.0 || x > 1.0) throw ManifestError(where + ": expected numbers from 0 to 1");
  }
  return {static_cast<float>(v[0]), static_cast<float>(v[1])};
}

// Borders in pixels of the picture that leave something between them.
glm::vec4 BorderOf(const Json& j, const Sprite& sprite) {
  const std::string where = "sprite " + Quote(sprite.name) + " \"border\"";
  const std::vector<double> v = Numbers(j, 4, where, "[left, bottom, right, top]");
  for (double x : v) {
    if (x < 0.0) throw ManifestError(where + ": expected numbers of at least 0");
  }
  // The order is left, bottom, right, top, so 0 and 2 share the width and 1 and 3 the height. With
  // a width of 100, a left of 40 and a right of 70 make 110 and are refused.
  if (v[0] + v[2] > sprite.size.x || v[1] + v[3] > sprite.size.y) {
    throw ManifestError(where + ": wider or taller than the sprite's \"size\"");
  }
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
          static_cast<float>(v[3])};
}

// A key that is left out keeps the default of Sprite. The size must be read before the border,
// which is measured against it.
std::shared_ptr<Sprite> SpriteOf(const Json& entry, const std::string& name) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  if (auto size = entry.find("size"); size != entry.end()) {
    if (!size->is_array() || size->size() != 2) {
      throw ManifestError(fmt::format("sprite {}: \"size\" must be [width, height]", Quote(name)));
    }
    const double w = Number((*size)[0], "sprite " + Quote(name) + " width");
    const double h = Number((*size)[1], "sprite " + Quote(name) + " height");
    if (w < 0 || h < 0 || w > 16384 || h > 16384) {
      throw ManifestError(fmt::format("sprite {}: size out of range", Quote(name)));
    }
    // Fractions are cut off, so 63.9 becomes 63, and borders are later compared with the cut
    // value. The range check above keeps the cast within int.
    sprite->size = {static_cast<int>(w), static_cast<int>(h)};
  }
  if (auto ppu = entry.find("pixelsPerUnit"); ppu != entry.end()) {
    const double v = Number(*ppu, "sprite " + Quote(name) + " pixelsPerUnit");
    if (v <= 0)
      throw ManifestError(fmt::format("sprite {}: pixelsPerUnit must be positive", Quote(name)));
    sprite->pixelsPerUnit = static_cast<float>(v);
  }
  if (auto file = entry.find("file"); file != entry.end()) sprite->file = FileOf(*file, name);
  if (auto pivot = entry.find("pivot"); pivot != entry.end()) {
    sprite->pivot = PivotOf(*pivot, name);
  }
  if (auto border = entry.find("border"); border != entry.end()) {
    sprite->border = BorderOf(*border, *sprite);
  }
  return sprite;
}

const Json& ArrayAt(const Json& root, const char* key) {
  // Static, because the function returns a reference that has to outlive the call. A missing key
  // thus reads as a list with no entries.
  static const Json empty = Json::array();
  auto it = root.find(key);
  if (it == root.end()) return empty;
  if (!it->is_array()) throw ManifestError(fmt::format("\"{}\" must be an array", key));
  return *it;
}

}  // namespace

std::optional<std::string> LoadAssetManifest(std::string_view json, const std::string& label,
                                             const std::filesystem::path& folder, Assets& assets) {
  try {
    const Json root = Json::parse(json);
    if (!root.is_object()) throw ManifestError("expected a JSON object");
    // Without this a misspelt key such as "clip" would look like a manifest with no clips and load
    // without an error.
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() != "clips" && it.key() != "sprites") {
        throw ManifestError(fmt::format("unknown key {}", Quote(it.key())));
      }
    }
    std::vector<std::shared_ptr<AudioClip>> clips;
    std::vector<std::shared_ptr<Sprite>> sprites;
    const Json& clipList = ArrayAt(root, "clips");
    for (std::size_t i = 0; i < clipList.size(); ++i) {
      clips.push_back(SoundClip(clipList[i], NameOf(clipList[i], "clip", i), folder));
    }
    const Json& spriteList = ArrayAt(root, "sprites");
    for (std::size_t i = 0; i < spriteList.size(); ++i) {
      sprites.push_back(SpriteOf(spriteList[i], NameOf(spriteList[i], "sprite", i)));
    }
    for (auto& clip : clips) assets.Add<AudioClip>(clip->name(), clip);
    for (auto& sprite : sprites) assets.Add<Sprite>(sprite->name, sprite);
    return std::nullopt;
  } catch (const Json::exception& e) {
    return fmt::format("{}: {}", label, JsonErrorText(e));
  } catch (const ManifestError& e) {
    return fmt::format("{}: {}", label, e.what());
  }
}

std::optional<std::string> LoadAssetManifestFile(const std::filesystem::path& file,
                                                 Assets& assets) {
  std::string error;
  auto text = TextFile::ReadAll(file, &error);
  if (!text) return error;
  if (auto refused = LoadAssetManifest(*text, file.string(), file.parent_path(), assets)) {
    return refused;
  }
  // The clips and sprites are in the assets by now, and an error returned from here does not take
  // them out again.
  return LoadAnimatorControllers(file.parent_path() / "animators", assets);
}

}  // namespace engine
