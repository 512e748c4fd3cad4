#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace testing_support {

// A PNG read back for checks on what a player would see.
class Picture {
 public:
  static Picture Load(const std::filesystem::path& png);

  bool loaded() const { return size_.x > 0; }
  glm::ivec2 size() const { return size_; }
  glm::u8vec4 Pixel(int x, int y) const;

  std::size_t DistinctColours() const;
  // The share of the pixels that have the most common colour, 0..1.
  double CommonestColourShare() const;
  // Mean over the pixels of (max - min) / max of the channels: 0 for greys.
  double MeanSaturation() const;
  // Mean brightness (0..1) of the pixels in a box given in fractions of the size.
  double MeanBrightness(glm::vec4 fractionBox) const;

 private:
  glm::ivec2 size_{0, 0};
  std::vector<glm::u8vec4> pixels_;
};

}  // namespace testing_support
