#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A glow around the bright parts of the frame, as near as a 2D renderer gets: the frame is
// shrunk to an eighth, only the part of each pixel's brightness above a threshold is kept and
// blurred in software, and the result is stretched back over the frame, added to it. Below the
// threshold nothing changes, so a light scene is not brightened as a whole.
class SdlBloom {
 public:
  explicit SdlBloom(SDL_Renderer* renderer);
  ~SdlBloom();
  SdlBloom(const SdlBloom&) = delete;
  SdlBloom& operator=(const SdlBloom&) = delete;

  // `frame` is the current render target, of `size` pixels; intensity 0 for none.
  void Apply(SDL_Texture* frame, glm::ivec2 size, float intensity);
  // Makes the textures and buffers for frames of `size` pixels, as the first Apply would;
  // false when they cannot be made.
  bool Ready(glm::ivec2 size);

  static constexpr int kShrink = 8;
  // Brightness (Rec. 709, 0..255) above which a pixel glows.
  static constexpr int kThreshold = 204;
  // The most the glow adds to a channel, at any intensity.
  static constexpr int kMaxGlow = 255 - kThreshold;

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
