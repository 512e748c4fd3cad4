/*
 * Couples an SDL surface with a software renderer that draws into it, and reads the surface back
 * pixel by pixel or as one RGBA block.
 */
#include "engine/sdl/SdlSoftwareTarget.h"

#include <SDL.h>

namespace engine {

SdlSoftwareTarget::SdlSoftwareTarget(glm::ivec2 size) : size_(size) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SdlSoftwareTarget::~SdlSoftwareTarget() {
  // The renderer draws into the surface, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

glm::u8vec4 SdlSoftwareTarget::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= size_.x || y >= size_.y) return glm::u8vec4{0};
  // Pitch counts bytes and a row may be padded, so the step is made on a byte pointer before the
  // row is read as 32-bit pixels.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  glm::u8vec4 c;
  SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

std::vector<std::uint8_t> SdlSoftwareTarget::Rgba() const {
  std::vector<std::uint8_t> out;
  if (!surface_) return out;
  out.resize(static_cast<std::size_t>(size_.x) * size_.y * 4);
  SDL_ConvertPixels(size_.x, size_.y, surface_->format->format, surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, out.data(), size_.x * 4);
  return out;
}

}  // namespace engine
