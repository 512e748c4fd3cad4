#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

// A picture to draw, as loaded: its size in pixels, how many pixels make one world unit, the
// pivot it is placed and turned about (0..1 of its rectangle, from the bottom left), the picture
// file and, for sliced drawing, the borders that keep their size.
struct Sprite {
  std::string name;
  glm::ivec2 size{0, 0};
  float pixelsPerUnit = 100.0f;
  glm::vec2 pivot{0.5f, 0.5f};
  // Relative to the content folder, an .svg or a .png; empty until the art exists.
  std::string file{};
  // Left, bottom, right, top, in pixels of the picture.
  glm::vec4 border{0.0f};
};

}  // namespace engine
