#pragma once

#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Film grain: a tile of fixed noise, lightening and darkening single pixels, laid over the
// frame at an offset that jumps 24 times a second of effect time, so it flickers like film
// while a frame drawn at the same time always looks the same.
class SdlGrain {
 public:
  explicit SdlGrain(SDL_Renderer* renderer);
  ~SdlGrain();
  SdlGrain(const SdlGrain&) = delete;
  SdlGrain& operator=(const SdlGrain&) = delete;

  // Draws over the current target of `size` pixels; intensity 0 (none) to 1.
  void Draw(glm::ivec2 size, float intensity, double time);

  static constexpr int kTile = 128;

 private:
  bool Make();

  SDL_Renderer* renderer_;
  SDL_Texture* noise_ = nullptr;
};

}  // namespace engine
