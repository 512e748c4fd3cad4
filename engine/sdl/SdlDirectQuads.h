#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Quads of one PNG drawn with a bare SDL_RenderCopyExF each, no cache, no effects, no frame
// texture: the floor the benchmarks hold SdlRenderer against. The picture is filtered smoothly
// when turned or scaled, as SdlRenderer's sprites are, so both do the same drawing.
class SdlDirectQuads {
 public:
  SdlDirectQuads(SDL_Renderer* renderer, const std::filesystem::path& png);
  ~SdlDirectQuads();
  SdlDirectQuads(const SdlDirectQuads&) = delete;
  SdlDirectQuads& operator=(const SdlDirectQuads&) = delete;

  bool loaded() const { return texture_ != nullptr; }
  // Clears to black and draws every quad with the picture; returns how many SDL drew.
  std::size_t Draw(const std::vector<DrawList::Quad>& quads);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0;
  int h_ = 0;
};

}  // namespace engine
