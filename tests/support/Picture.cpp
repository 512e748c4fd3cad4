/*
 * Decodes an image file into a row-by-row array of RGBA pixels and computes simple statistics over
 * it. Load gives an empty picture when decoding fails, so tests check loaded() before they trust a
 * number. The colour counts compare pixels by a packed 32-bit value that includes alpha.
 */
#include "tests/support/Picture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace testing_support {

namespace {

std::uint32_t Packed(glm::u8vec4 p) {
  // One byte per channel with red on top: (1, 2, 3, 4) becomes 0x01020304, so different pixels
  // never share a value.
  return std::uint32_t{p.r} << 24 | std::uint32_t{p.g} << 16 | std::uint32_t{p.b} << 8 | p.a;
}

}  // namespace

Picture Picture::Load(const std::filesystem::path& png) {
  Picture picture;
  int w = 0;
  int h = 0;
  int channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file holds, which the 4 * i
  // stride below relies on.
  stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  if (!data) return picture;
  picture.size_ = {w, h};
  picture.pixels_.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < picture.pixels_.size(); ++i) {
    picture.pixels_[i] = {data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
  }
  stbi_image_free(data);
  return picture;
}

glm::u8vec4 Picture::Pixel(int x, int y) const {
  // There is no range check: x and y must lie inside size().
  return pixels_[static_cast<std::size_t>(y) * size_.x + x];
}

std::size_t Picture::DistinctColours() const {
  std::unordered_set<std::uint32_t> seen;
  for (const glm::u8vec4 p : pixels_) seen.insert(Packed(p));
  return seen.size();
}

double Picture::CommonestColourShare() const {
  if (pixels_.empty()) return 0.0;
  std::unordered_map<std::uint32_t, std::size_t> counts;
  std::size_t most = 0;
  for (const glm::u8vec4 p : pixels_) most = std::max(most, ++counts[Packed(p)]);
  return static_cast<double>(most) / static_cast<double>(pixels_.size());
}

double Picture::MeanSaturation() const {
  if (pixels_.empty()) return 0.0;
  double sum = 0.0;
  for (const glm::u8vec4 p : pixels_) {
    const int high = std::max({p.r, p.g, p.b});
    const int low = std::min({p.r, p.g, p.b});
    // Black would divide by zero, so it adds nothing, yet it still counts in the mean. A pixel of
    // (200, 100, 50) adds 150 / 200 = 0.75.
    if (high > 0) sum += static_cast<double>(high - low) / high;
  }
  return sum / static_cast<double>(pixels_.size());
}

double Picture::MeanBrightness(glm::vec4 box) const {
  // The box is (left, top, width, height). In a picture 200 wide, left 0.25 and width 0.5 cover
  // columns 50 to 149. It must stay within 0..1, as Pixel does not check.
  const int x0 = static_cast<int>(box.x * size_.x);
  const int y0 = static_cast<int>(box.y * size_.y);
  const int x1 = static_cast<int>((box.x + box.z) * size_.x);
  const int y1 = static_cast<int>((box.y + box.w) * size_.y);
  double sum = 0.0;
  long count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const glm::u8vec4 p = Pixel(x, y);
      sum += (p.r + p.g + p.b) / (3.0 * 255.0);
      ++count;
    }
  }
  // A box too small to cover a pixel gives 0 instead of dividing by zero.
  return count ? sum / static_cast<double>(count) : 0.0;
}

}  // namespace testing_support
