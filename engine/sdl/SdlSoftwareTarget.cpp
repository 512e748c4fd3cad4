#include "engine/sdl/SdlSoftwareTarget.h"

#include <SDL.h>

namespace engine {

SdlSoftwareTarget::SdlSoftwareTarget(glm::ivec2 size) : size_(size) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SdlSoftwareTarget::~SdlSoftwareTarget() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

glm::u8vec4 SdlSoftwareTarget::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= size_.x || y >= size_.y) return glm::u8vec4{0};
  const std::uint8_t* p = rgba() + y * pitch() + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

const std::uint8_t* SdlSoftwareTarget::rgba() const {
  return surface_ ? static_cast<const std::uint8_t*>(surface_->pixels) : nullptr;
}

int SdlSoftwareTarget::pitch() const {
  return surface_ ? surface_->pitch : 0;
}

}  // namespace engine
