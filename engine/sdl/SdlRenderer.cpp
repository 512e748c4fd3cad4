#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <vector>

#include "engine/io/Log.h"

namespace engine {

namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path contentFolder)
    : renderer_(renderer), log_(log), contentFolder_(std::move(contentFolder)) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Draw(const DrawList& list) {
  const glm::vec4& bg = list.background;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), Channel(bg.a));
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawList::Item& item : list.items) {
    if (item.kind != DrawList::Item::Kind::Quad) continue;
    const DrawList::Quad& q = list.quads[item.index];
    SDL_SetRenderDrawColor(renderer_, Channel(q.color.r), Channel(q.color.g), Channel(q.color.b),
                           Channel(q.color.a));
    const SDL_FRect rect{q.dest.x, q.dest.y, q.dest.z, q.dest.w};
    SDL_RenderFillRectF(renderer_, &rect);
  }
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& png) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
    log_.Write(fmt::format("screenshot {}: no picture to read ({})", png.string(), SDL_GetError()));
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    log_.Write(
        fmt::format("screenshot {}: cannot read the picture ({})", png.string(), SDL_GetError()));
    return false;
  }
  if (!stbi_write_png(png.c_str(), w, h, 4, pixels.data(), w * 4)) {
    log_.Write(fmt::format("screenshot {}: cannot write the file", png.string()));
    return false;
  }
  return true;
}

}  // namespace engine
