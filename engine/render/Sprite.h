#pragma once

#include <glm/vec2.hpp>
#include <string>

namespace engine {

// A picture to draw, as loaded: its size in pixels, how many pixels make one world unit, and the
// pivot it is placed and turned about (0..1 of its rectangle, from the bottom left).
struct Sprite {
  std::string name;
  glm::ivec2 size{0, 0};
  float pixelsPerUnit = 100.0f;
  glm::vec2 pivot{0.5f, 0.5f};
  // The picture's file (SVG or PNG), relative to the content folder; empty when there is none.
  std::string file{};
};

}  // namespace engine
