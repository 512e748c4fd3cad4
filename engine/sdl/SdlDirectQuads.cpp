/*
 * Loads one PNG into a texture and draws a list of quads with it, in list order, on the current
 * render target. Presenting is left to the caller.
 */
#include "engine/sdl/SdlDirectQuads.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

namespace {

// Expects 0 to 1, as nothing is clamped here; 0.5 becomes 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

}  // namespace

SdlDirectQuads::SdlDirectQuads(SDL_Renderer* renderer, const std::filesystem::path& png)
    : renderer_(renderer) {
  SDL_Surface* surface = IMG_Load(png.c_str());
  // A failed load leaves texture_ null, which loaded() reports.
  if (!surface) return;
  texture_ = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  // The size is taken before the surface is freed; Draw uses it as the source rectangle.
  w_ = surface->w;
  h_ = surface->h;
  SDL_FreeSurface(surface);
}

SdlDirectQuads::~SdlDirectQuads() {
  if (texture_) SDL_DestroyTexture(texture_);
}

std::size_t SdlDirectQuads::Draw(const std::vector<DrawList::Quad>& quads) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  std::size_t drawn = 0;
  for (const DrawList::Quad& q : quads) {
    SDL_SetTextureColorMod(texture_, Channel(q.color.r), Channel(q.color.g), Channel(q.color.b));
    SDL_SetTextureAlphaMod(texture_, Channel(q.color.a));
    const SDL_Rect src{0, 0, w_, h_};
    const SDL_FRect dest{q.dest.x, q.dest.y, q.dest.z, q.dest.w};
    const SDL_FPoint pivot{q.pivot.x, q.pivot.y};
    const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
    // The comparison adds 1 for a quad SDL accepted and 0 for one it refused.
    drawn += SDL_RenderCopyExF(renderer_, texture_, &src, &dest, q.angle, &pivot,
                               static_cast<SDL_RendererFlip>(flip)) == 0;
  }
  return drawn;
}

}  // namespace engine
