/*
 * Adds a glow around the bright parts of a frame, computed on a shrunken copy. Apply draws the
 * frame into small_, reads the pixels back, lets KeepBright and Blur rework them in pixels_, and
 * uploads the result to glow_, which is stretched over the frame and added to it. Both textures
 * and both buffers are kept between calls until the size changes. The renderer is borrowed and
 * must outlive this object, whose destructor still frees textures made with it.
 */
#include "engine/sdl/SdlBloom.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Brightness (0..255) above which a pixel glows.
constexpr int kThreshold = 150;
constexpr int kRadius = 2;
// Intensity at which the glow is added at full strength.
constexpr float kFull = 2.0f;

}  // namespace

SdlBloom::SdlBloom(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlBloom::~SdlBloom() {
  if (small_) SDL_DestroyTexture(small_);
  if (glow_) SDL_DestroyTexture(glow_);
}

bool SdlBloom::Make(glm::ivec2 small) {
  // If either texture is missing after a failure, the next call tries again even at the same size.
  if (small_ && glow_ && smallSize_ == small) return true;
  if (small_) SDL_DestroyTexture(small_);
  if (glow_) SDL_DestroyTexture(glow_);
  smallSize_ = small;
  small_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, small.x,
                             small.y);
  glow_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, small.x,
                            small.y);
  pixels_.resize(static_cast<std::size_t>(small.x) * small.y * 4);
  blurred_.resize(pixels_.size());
  if (!small_ || !glow_) return false;
  SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_ADD);
  SDL_SetTextureScaleMode(glow_, SDL_ScaleModeLinear);
  return true;
}

void SdlBloom::KeepBright() {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    const int r = pixels_[i];
    const int g = pixels_[i + 1];
    const int b = pixels_[i + 2];
    // The strongest channel counts as the brightness, so a pure blue can glow as much as a white.
    const int bright = std::max({r, g, b});
    const int over = std::max(0, bright - kThreshold);
    // Scale the colour by how far it is over the threshold, keeping its hue.
    const int gain = bright > 0 ? over * 255 / (255 - kThreshold) : 0;
    // A red of 200 as the strongest channel is 50 over, giving a gain of 121 and a result of 94.
    // 255 stays 255, and 150 or less turns black.
    pixels_[i] = static_cast<std::uint8_t>(r * gain / 255);
    pixels_[i + 1] = static_cast<std::uint8_t>(g * gain / 255);
    pixels_[i + 2] = static_cast<std::uint8_t>(b * gain / 255);
    pixels_[i + 3] = 255;
  }
}

// A box blur, across then down, clamped at the edges.
void SdlBloom::Blur() {
  const int w = smallSize_.x;
  const int h = smallSize_.y;
  auto pass = [&](const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& to, int dx,
                  int dy) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int sum[3] = {0, 0, 0};
        for (int k = -kRadius; k <= kRadius; ++k) {
          // Clamping repeats the edge pixel, so five samples are summed even at the border and the
          // divisor holds.
          const int sx = std::clamp(x + k * dx, 0, w - 1);
          const int sy = std::clamp(y + k * dy, 0, h - 1);
          const std::size_t s = (static_cast<std::size_t>(sy) * w + sx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += from[s + c];
        }
        const std::size_t d = (static_cast<std::size_t>(y) * w + x) * 4;
        for (int c = 0; c < 3; ++c)
          to[d + c] = static_cast<std::uint8_t>(sum[c] / (2 * kRadius + 1));
        to[d + 3] = 255;
      }
    }
  };
  // Each pass needs a separate target, as it still reads neighbours it would have overwritten. The
  // second one ends in pixels_, which Apply uploads.
  pass(pixels_, blurred_, 1, 0);
  pass(blurred_, pixels_, 0, 1);
}

void SdlBloom::Apply(SDL_Texture* frame, glm::ivec2 size, float intensity) {
  // A frame smaller than the shrink factor still gets a texture of at least one pixel.
  const glm::ivec2 small{std::max(1, size.x / kShrink), std::max(1, size.y / kShrink)};
  if (intensity <= 0.0f || !Make(small)) return;
  SDL_SetRenderTarget(renderer_, small_);
  // Without blending, the copy fully replaces what small_ held from the last call.
  SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer_, frame, nullptr, nullptr);
  // This reads the current render target, so it must run before the target is switched back.
  const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                                         small.x * 4) == 0;
  // Restored before the result is checked, so a failed read still leaves the frame as the target.
  SDL_SetRenderTarget(renderer_, frame);
  if (!read) return;
  KeepBright();
  Blur();
  SDL_UpdateTexture(glow_, nullptr, pixels_.data(), small.x * 4);
  // Intensity 1 gives strength 0.5 and an alpha of 128; from 2 upwards it stays at 255.
  const float strength = std::min(1.0f, intensity / kFull);
  SDL_SetTextureAlphaMod(glow_, static_cast<Uint8>(strength * 255.0f + 0.5f));
  SDL_RenderCopy(renderer_, glow_, nullptr, nullptr);
}

}  // namespace engine
