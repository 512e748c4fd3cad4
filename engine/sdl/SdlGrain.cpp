#include "engine/sdl/SdlGrain.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

constexpr double kFlickersPerSecond = 24.0;
// Intensity 1 moves a pixel at most this far towards black or white.
constexpr float kStrength = 0.3f;

// A small fixed hash, so the noise and its offsets are the same on every run.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

SdlGrain::SdlGrain(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlGrain::~SdlGrain() {
  if (noise_) SDL_DestroyTexture(noise_);
}

// Each texel is white or black with a random opacity: over any picture it lightens or darkens.
bool SdlGrain::Make() {
  if (noise_) return true;
  std::vector<Uint8> pixels(kTile * kTile * 4);
  for (std::uint32_t i = 0; i < kTile * kTile; ++i) {
    const std::uint32_t h = Hash(i + 1);
    const Uint8 shade = (h & 1) ? 255 : 0;
    pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = shade;
    pixels[i * 4 + 3] = static_cast<Uint8>((h >> 8) & 0xFF);
  }
  noise_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
  if (!noise_) return false;
  SDL_UpdateTexture(noise_, nullptr, pixels.data(), kTile * 4);
  SDL_SetTextureBlendMode(noise_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(noise_, SDL_ScaleModeNearest);
  return true;
}

void SdlGrain::Draw(glm::ivec2 size, float intensity, double time) {
  if (intensity <= 0.0f || !Make()) return;
  const float alpha = std::min(1.0f, intensity * kStrength);
  SDL_SetTextureAlphaMod(noise_, static_cast<Uint8>(alpha * 255.0f + 0.5f));
  // Grain about one pixel of the 540-line reference screen, whatever the target size.
  const int texel = std::max(1, size.y / 540);
  const int tile = kTile * texel;
  const double steps = std::floor(std::max(0.0, time) * kFlickersPerSecond);
  const auto flicker = static_cast<std::uint32_t>(std::fmod(steps, 4294967296.0));
  const int ox = static_cast<int>(Hash(flicker * 2 + 1) % kTile) * texel;
  const int oy = static_cast<int>(Hash(flicker * 2 + 2) % kTile) * texel;
  for (int y = -oy; y < size.y; y += tile) {
    for (int x = -ox; x < size.x; x += tile) {
      const SDL_Rect dest{x, y, tile, tile};
      SDL_RenderCopy(renderer_, noise_, nullptr, &dest);
    }
  }
}

}  // namespace engine
