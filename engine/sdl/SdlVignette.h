#pragma once

#include <glm/vec2.hpp>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Darkens the frame towards its corners: a black overlay whose opacity rises with the distance
// from the centre, made once for each frame size at a quarter of it and stretched smoothly.
class SdlVignette {
 public:
  explicit SdlVignette(SDL_Renderer* renderer);
  ~SdlVignette();
  SdlVignette(const SdlVignette&) = delete;
  SdlVignette& operator=(const SdlVignette&) = delete;

  // Draws over the current target of `size` pixels; intensity 0 (none) to 1 (black corners).
  void Draw(glm::ivec2 size, float intensity);

 private:
  bool Make(glm::ivec2 size);

  SDL_Renderer* renderer_;
  SDL_Texture* overlay_ = nullptr;
  glm::ivec2 madeFor_{0, 0};
};

}  // namespace engine
