#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// An off-screen picture of a given size with its own software SDL_Renderer: for screenshots
// without a window, golden-image tests and benchmarks. The software renderer draws the same
// pixels on every machine. Needs no SDL_Init.
class SdlSoftwareTarget {
 public:
  explicit SdlSoftwareTarget(glm::ivec2 size);
  ~SdlSoftwareTarget();
  SdlSoftwareTarget(const SdlSoftwareTarget&) = delete;
  SdlSoftwareTarget& operator=(const SdlSoftwareTarget&) = delete;

  // Null when the target could not be made (out of memory).
  SDL_Renderer* renderer() const { return renderer_; }
  glm::ivec2 size() const { return size_; }

  // The pixel at (x, y) from the top left as red, green, blue, alpha.
  glm::u8vec4 Pixel(int x, int y) const;
  // The whole picture as red, green, blue, alpha bytes, rows top first with no gaps.
  std::vector<std::uint8_t> Rgba() const;

 private:
  glm::ivec2 size_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
