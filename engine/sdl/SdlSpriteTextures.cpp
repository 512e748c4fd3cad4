/*
 * Turns sprites into textures cached by file name in entries_. For looks the file up, has Load
 * make the entry on a first request, and lets Rasterise replace an SVG's texture when a draw needs
 * a higher scale step than the entry holds. Failures end in the shared missing-art box, with the
 * reason kept in the entry for the log. A texture handed out by For can be destroyed by a later
 * call that rasterises the same file larger, so it should be drawn before the next call.
 */
#include "engine/sdl/SdlSpriteTextures.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/io/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {

constexpr float kStep = 1.25f;
constexpr int kLargestSide = 4096;
constexpr int kMissingSide = 64;

bool IsSvg(std::string_view file) {
  if (file.size() < 4) return false;
  std::string ext(file.substr(file.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Magenta with a dark outline and a cross: impossible to mistake for art.
SDL_Surface* MissingSurface() {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, kMissingSide, kMissingSide, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  for (int y = 0; y < kMissingSide; ++y) {
    auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < kMissingSide; ++x) {
      const bool edge = x < 4 || y < 4 || x >= kMissingSide - 4 || y >= kMissingSide - 4;
      const bool cross = std::abs(x - y) < 3 || std::abs(x + y - (kMissingSide - 1)) < 3;
      Uint8* p = row + x * 4;
      if (edge || cross) {
        p[0] = 0x2B, p[1] = 0x22, p[2] = 0x33;
      } else {
        p[0] = 0xFF, p[1] = 0x00, p[2] = 0xFF;
      }
      p[3] = 0xFF;
    }
  }
  return s;
}

}  // namespace

SdlSpriteTextures::SdlSpriteTextures(SDL_Renderer* renderer, Log& log,
                                     std::filesystem::path contentFolder)
    : renderer_(renderer), log_(log), contentFolder_(std::move(contentFolder)) {}

SdlSpriteTextures::~SdlSpriteTextures() {
  for (auto& [file, entry] : entries_) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
  if (missing_) SDL_DestroyTexture(missing_);
}

float SdlSpriteTextures::Bucket(float scale) {
  // Written as a negation so that NaN gives 1 too, along with zero and negative scales, which have
  // no usable logarithm.
  if (!(scale > 0.0f)) return 1.0f;
  // 1.3 is about 1.18 steps of 1.25, so it goes up to 2 steps and gives 1.5625. The small
  // subtraction keeps a scale that already is a step, such as 1.25, from going one step higher
  // through rounding error.
  const float steps = std::ceil(std::log(scale) / std::log(kStep) - 1e-4f);
  return std::pow(kStep, steps);
}

SdlSpriteTextures::Picture SdlSpriteTextures::For(const Sprite* sprite, glm::vec2 needed) {
  if (!sprite) return Missing(nullptr, "there is no sprite");
  if (sprite->file.empty()) return Missing(sprite, "it has no picture file");
  auto found = entries_.find(std::string_view(sprite->file));
  Entry* entry = found != entries_.end() ? &found->second : Load(*sprite);
  if (entry->svg && entry->naturalSize.x > 0 && entry->naturalSize.y > 0) {
    // The larger ratio covers both directions: a 100x50 picture needed at 200x150 has ratios 2 and
    // 3, and 3 goes up to 1.25^5, about 3.05, so it is rasterised at 305x153.
    const float scale = std::max(needed.x / static_cast<float>(entry->naturalSize.x),
                                 needed.y / static_cast<float>(entry->naturalSize.y));
    if (Bucket(scale) > entry->scale) Rasterise(*entry, sprite->file, Bucket(scale));
  }
  if (!entry->texture) return Missing(sprite, entry->error);
  int w = 0;
  int h = 0;
  SDL_QueryTexture(entry->texture, nullptr, nullptr, &w, &h);
  return {entry->texture, {static_cast<float>(w), static_cast<float>(h)}, false};
}

SdlSpriteTextures::Entry* SdlSpriteTextures::Load(const Sprite& sprite) {
  // The entry exists before anything is read, so a file that fails here is remembered with its
  // error and not loaded again. Pointers to map entries survive later insertions.
  Entry& entry = entries_[sprite.file];
  entry.svg = IsSvg(sprite.file);
  const std::string path = (contentFolder_ / sprite.file).string();
  // Nothing is read yet: scale stays 0, below what Bucket returns, so For rasterises right away at
  // the size the draw needs.
  if (entry.svg && sprite.size.x > 0 && sprite.size.y > 0) {
    entry.naturalSize = sprite.size;
    return &entry;
  }
  // A PNG, or an SVG whose size the sprite does not give: its own size at scale 1.
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) {
    entry.error = fmt::format("cannot read '{}': {}", path, IMG_GetError());
    return &entry;
  }
  entry.naturalSize = {surface->w, surface->h};
  entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!entry.texture) {
    entry.error = fmt::format("cannot make a texture of '{}': {}", path, SDL_GetError());
    return &entry;
  }
  SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  entry.scale = 1.0f;
  return &entry;
}

bool SdlSpriteTextures::Rasterise(Entry& entry, const std::string& file, float scale) {
  const float largest = static_cast<float>(std::max(entry.naturalSize.x, entry.naturalSize.y));
  // Caps the longer side at 4096 pixels: with a natural side of 1000 the scale stops at 4.096. For
  // may go on asking for a higher step; once a texture at the cap exists, the next line ends the
  // call without new work.
  scale = std::min(scale, static_cast<float>(kLargestSide) / std::max(largest, 1.0f));
  if (entry.texture && scale <= entry.scale) return true;
  const int w = std::max(1, static_cast<int>(std::lround(entry.naturalSize.x * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(entry.naturalSize.y * scale)));
  const std::string path = (contentFolder_ / file).string();
  SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
  SDL_Surface* surface = in ? IMG_LoadSizedSVG_RW(in, w, h) : nullptr;
  if (in) SDL_RWclose(in);
  SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!texture) {
    // Keep the picture there is, and do not try this size again every frame.
    if (!entry.texture) entry.error = fmt::format("cannot read '{}': {}", path, SDL_GetError());
    entry.scale = std::max(entry.scale, scale);
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (entry.texture) SDL_DestroyTexture(entry.texture);
  entry.texture = texture;
  entry.scale = scale;
  return true;
}

SdlSpriteTextures::Picture SdlSpriteTextures::Missing(const Sprite* sprite, std::string_view why) {
  const std::string_view name = sprite ? std::string_view(sprite->name) : std::string_view();
  // Reported once per sprite name, since the same sprite may come by in every frame; a null sprite
  // is filed under the empty name.
  if (!reported_.contains(name)) {
    reported_.emplace(name);
    if (sprite) {
      log_.Write(fmt::format("sprite '{}' is drawn as the missing-art box: {}", name, why));
    } else {
      log_.Write("a quad without a sprite is drawn as the missing-art box");
    }
  }
  // The texture is null when even the box could not be made; the next call then tries again.
  return {MissingTexture(), {kMissingSide, kMissingSide}, true};
}

SDL_Texture* SdlSpriteTextures::MissingTexture() {
  if (missing_) return missing_;
  SDL_Surface* surface = MissingSurface();
  if (!surface) return nullptr;
  missing_ = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  return missing_;
}

}  // namespace engine
