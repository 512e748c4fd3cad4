/*
 * Draws a vignette by stretching one small cached texture over the whole render target. Draw asks
 * Make for a texture that fits the frame size, then sets its overall opacity from the intensity,
 * so only a size change rebuilds the pixels. The texture belongs to this object and must go before
 * the renderer, since SDL destroys a renderer's textures with it.
 */
#include "engine/sdl/SdlVignette.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Distances from the centre (1 at the corners) where the darkening starts and where it is full.
constexpr float kInner = 0.25f;
constexpr float kOuter = 1.0f;
// Intensity 1 gives black corners a little before the very corner.
constexpr float kStrength = 1.8f;

float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

SdlVignette::SdlVignette(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlVignette::~SdlVignette() {
  if (overlay_) SDL_DestroyTexture(overlay_);
}

bool SdlVignette::Make(glm::ivec2 size) {
  // After a failed creation overlay_ is null, so the next Draw tries again even at the same size.
  if (overlay_ && madeFor_ == size) return true;
  if (overlay_) SDL_DestroyTexture(overlay_);
  madeFor_ = size;
  const int w = std::max(2, size.x / 4);
  const int h = std::max(2, size.y / 4);
  // Zero fill leaves every pixel black; the loop writes only the alpha byte, the fourth in RGBA32.
  std::vector<Uint8> pixels(static_cast<std::size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float dx = ((x + 0.5f) / w - 0.5f) * 2.0f;
      const float dy = ((y + 0.5f) / h - 0.5f) * 2.0f;
      // Halving the sum makes a corner (1, 1) give 1 and an edge's middle about 0.71.
      const float d = std::sqrt((dx * dx + dy * dy) * 0.5f);
      pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] =
          static_cast<Uint8>(Smoothstep(kInner, kOuter, d) * 255.0f + 0.5f);
    }
  }
  overlay_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!overlay_) return false;
  SDL_UpdateTexture(overlay_, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(overlay_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(overlay_, SDL_ScaleModeLinear);
  return true;
}

void SdlVignette::Draw(glm::ivec2 size, float intensity) {
  if (intensity <= 0.0f || !Make(size)) return;
  // Intensity 0.25 gives 0.45, an alpha of 115; from about 0.56 up it stays at 255.
  const float alpha = std::min(1.0f, intensity * kStrength);
  SDL_SetTextureAlphaMod(overlay_, static_cast<Uint8>(alpha * 255.0f + 0.5f));
  SDL_RenderCopy(renderer_, overlay_, nullptr, nullptr);
}

}  // namespace engine
