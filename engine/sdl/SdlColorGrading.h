#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Saturation, temperature and tint of the finished frame. A 2D renderer has no shaders, so the
// frame is read back, each pixel goes through one 3x3 colour matrix in fixed point, and the
// result is written over the frame.
class SdlColorGrading {
 public:
  explicit SdlColorGrading(SDL_Renderer* renderer);
  ~SdlColorGrading();
  SdlColorGrading(const SdlColorGrading&) = delete;
  SdlColorGrading& operator=(const SdlColorGrading&) = delete;

  // The matrix, rows for red, green and blue, in 1/256ths. Values run from -100 to 100:
  // saturation -100 is grey, temperature above 0 warmer, tint above 0 towards magenta.
  using Matrix = std::array<std::int32_t, 9>;
  static Matrix For(float saturation, float temperature, float tint);

  // Regrades `frame`, the current render target of `size` pixels.
  void Apply(SDL_Texture* frame, glm::ivec2 size, const Matrix& matrix);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* graded_ = nullptr;
  glm::ivec2 gradedSize_{0, 0};
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
