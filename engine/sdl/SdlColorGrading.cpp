/*
 * Regrades the finished frame on the CPU. For turns the three settings into one fixed-point
 * matrix, and Apply reads the current render target into pixels_, multiplies in place, uploads to
 * graded_ and copies that over the frame. The texture and the buffer are kept between calls and
 * remade when the size changes.
 */
#include "engine/sdl/SdlColorGrading.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rec. 709 weights of red, green and blue in brightness.
constexpr float kLuma[3] = {0.2126f, 0.7152f, 0.0722f};
// How far temperature and tint at 100 move their channels.
constexpr float kShift = 0.2f;

std::uint8_t Clamp255(std::int32_t v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

SdlColorGrading::SdlColorGrading(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlColorGrading::~SdlColorGrading() {
  if (graded_) SDL_DestroyTexture(graded_);
}

// Saturation blends each row between the luma weights (s = 0) and the identity (s = 1), then the
// row is scaled by its channel's gain. All zeros gives 256 on the diagonal, which changes nothing.
SdlColorGrading::Matrix SdlColorGrading::For(float saturation, float temperature, float tint) {
  const float s = 1.0f + std::clamp(saturation, -100.0f, 100.0f) / 100.0f;
  const float t = std::clamp(temperature, -100.0f, 100.0f) / 100.0f * kShift;
  const float g = std::clamp(tint, -100.0f, 100.0f) / 100.0f * kShift;
  const float gain[3] = {1.0f + t + g * 0.5f, 1.0f - g, 1.0f - t + g * 0.5f};
  Matrix m{};
  for (int row = 0; row < 3; ++row) {
    std::int32_t sum = 0;
    for (int col = 0; col < 3; ++col) {
      const float sat = kLuma[col] * (1.0f - s) + (row == col ? s : 0.0f);
      m[row * 3 + col] = static_cast<std::int32_t>(std::lround(sat * gain[row] * 256.0f));
      sum += m[row * 3 + col];
    }
    // Rounding must not dim white: the row adds up to its gain exactly, the rest on green.
    m[row * 3 + 1] += static_cast<std::int32_t>(std::lround(gain[row] * 256.0f)) - sum;
  }
  return m;
}

void SdlColorGrading::Apply(SDL_Texture* frame, glm::ivec2 size, const Matrix& m) {
  if (!graded_ || gradedSize_ != size) {
    if (graded_) SDL_DestroyTexture(graded_);
    graded_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                size.x, size.y);
    gradedSize_ = size;
    pixels_.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  }
  const int pitch = size.x * 4;
  // This reads whatever target is bound, so `frame` has to be bound already. On failure the frame
  // stays ungraded.
  if (!graded_ || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                                       pitch) != 0) {
    return;
  }
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    const std::int32_t r = pixels_[i];
    const std::int32_t g = pixels_[i + 1];
    const std::int32_t b = pixels_[i + 2];
    // The 128 is half of 256, so the shift rounds to nearest. Strong saturation can push a sum
    // below 0 or above 255, hence the clamp. Alpha is left alone.
    pixels_[i] = Clamp255((m[0] * r + m[1] * g + m[2] * b + 128) >> 8);
    pixels_[i + 1] = Clamp255((m[3] * r + m[4] * g + m[5] * b + 128) >> 8);
    pixels_[i + 2] = Clamp255((m[6] * r + m[7] * g + m[8] * b + 128) >> 8);
  }
  SDL_UpdateTexture(graded_, nullptr, pixels_.data(), pitch);
  SDL_SetTextureBlendMode(graded_, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(renderer_, frame);
  SDL_RenderCopy(renderer_, graded_, nullptr, nullptr);
}

}  // namespace engine
