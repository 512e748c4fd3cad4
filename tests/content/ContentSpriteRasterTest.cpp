// Every sprite of the manifest rasterised the way the game does it (SDL_image at the entry's
// size, which ContentArtTest holds the SVG to): the picture is made and shows something, and a
// sprite that stands on the ground or hangs from its top reaches the edge its pivot is on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kContent = GUTRUN_CONTENT_DIR;

struct SpriteCase : testing_support::NamedCase {
  std::string file;
  int width;
  int height;
  double pivotY;
};

Json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

std::vector<SpriteCase> ManifestSprites() {
  const Json manifest = ReadJson(kContent / "assets.json");
  std::vector<SpriteCase> cases;
  for (const Json& sprite : manifest.at("sprites")) {
    cases.push_back({sprite.at("name").get<std::string>(), sprite.at("file").get<std::string>(),
                     sprite.at("size").at(0).get<int>(), sprite.at("size").at(1).get<int>(),
                     sprite.at("pivot").at(1).get<double>()});
  }
  return cases;
}

void CollectStrings(const Json& value, std::set<std::string>& out) {
  if (value.is_string()) {
    out.insert(value.get<std::string>());
  } else if (value.is_structured()) {
    for (const Json& item : value) CollectStrings(item, out);
  }
}

// The sprites a level places on its floor or hangs from its ceiling: those whose pivot is on the
// bottom or the top edge. A prefab's parts (a character's body, a head) join one another instead,
// so every sprite a prefab names is left out.
std::vector<SpriteCase> PlacedOnAnEdge() {
  std::set<std::string> inPrefabs;
  for (const auto& entry : fs::directory_iterator(kContent / "prefabs")) {
    if (entry.path().extension() == ".json") CollectStrings(ReadJson(entry.path()), inPrefabs);
  }
  std::vector<SpriteCase> cases;
  for (const SpriteCase& sprite : ManifestSprites()) {
    const bool onAnEdge = sprite.pivotY == 0.0 || sprite.pivotY == 1.0;
    if (onAnEdge && inPrefabs.count(sprite.name) == 0) cases.push_back(sprite);
  }
  return cases;
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The picture in 8-bit RGBA, or null with SDL's reason in `error`.
Surface Rasterise(const SpriteCase& sprite, std::string& error) {
  const std::string path = (kContent / sprite.file).string();
  SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
  if (in == nullptr) {
    error = SDL_GetError();
    return {nullptr, SDL_FreeSurface};
  }
  Surface raw(IMG_LoadSizedSVG_RW(in, sprite.width, sprite.height), SDL_FreeSurface);
  SDL_RWclose(in);
  if (!raw) {
    error = IMG_GetError();
    return {nullptr, SDL_FreeSurface};
  }
  return {SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface};
}

// How many pixels of rows [from, to) are at least half opaque.
int SolidPixels(const SDL_Surface& surface, int from, int to) {
  int count = 0;
  for (int y = from; y < to; ++y) {
    const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
    for (int x = 0; x < surface.w; ++x) count += row[x * 4 + 3] >= 128 ? 1 : 0;
  }
  return count;
}

class ManifestSprite : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(ManifestSprite, RasterisesAndShowsSomething) {
  const SpriteCase& sprite = GetParam();
  std::string error;
  const Surface picture = Rasterise(sprite, error);
  ASSERT_TRUE(picture) << sprite.file << ": " << error;
  EXPECT_GT(SolidPixels(*picture, 0, picture->h), 0) << sprite.file << " draws nothing";
}

INSTANTIATE_TEST_SUITE_P(Content, ManifestSprite, ::testing::ValuesIn(ManifestSprites()),
                         testing_support::CaseName());

class PlacedSprite : public ::testing::TestWithParam<SpriteCase> {};

// A ground pivot that floats above the drawing, or a hook below a hanging thing's top, shows
// as a gap under the feet or above the cord once the level places it.
TEST_P(PlacedSprite, ReachesTheEdgeItsPivotIsOn) {
  const SpriteCase& sprite = GetParam();
  std::string error;
  const Surface picture = Rasterise(sprite, error);
  ASSERT_TRUE(picture) << sprite.file << ": " << error;
  const int band = std::max(1, picture->h / 25);
  // Pivot y counts up from the bottom; the picture's rows count down from its top.
  const int from = sprite.pivotY == 0.0 ? picture->h - band : 0;
  EXPECT_GT(SolidPixels(*picture, from, from + band), 0)
      << sprite.file << " leaves its pivot's edge empty";
}

INSTANTIATE_TEST_SUITE_P(Content, PlacedSprite, ::testing::ValuesIn(PlacedOnAnEdge()),
                         testing_support::CaseName());

}  // namespace
