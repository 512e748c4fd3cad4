#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A glow around the bright parts of the frame, as near as a 2D renderer gets: the frame is
// shrunk to an eighth, its bright pixels kept and blurred in software, and the result stretched
// back over the frame, added to it.
class SdlBloom {
 public:
  explicit SdlBloom(SDL_Renderer* renderer);
  ~SdlBloom();
  SdlBloom(const SdlBloom&) = delete;
  SdlBloom& operator=(const SdlBloom&) = delete;

  // `frame` is the current render target, of `size` pixels; intensity 0 for none.
  void Apply(SDL_Texture* frame, glm::ivec2 size, float intensity);

  static constexpr int kShrink = 8;

 private:
  bool Make(glm::ivec2 small);
  void KeepBright();
  void Blur();

  SDL_Renderer* renderer_;
  SDL_Texture* small_ = nullptr;  // render target the frame is shrunk into
  SDL_Texture* glow_ = nullptr;   // the blurred bright parts
  glm::ivec2 smallSize_{0, 0};
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> blurred_;
};

}  // namespace engine
