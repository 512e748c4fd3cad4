#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

struct Sprite;

// One frame's picture, built from the world's render model and drawn by a backend. Everything
// is in target pixels with (0, 0) at the top left and y down, so a backend only draws it and a
// test can read it without pixels. Build it into the same list every frame: clear() keeps the
// capacity, so a warm list does not allocate.
struct DrawList {
  // A textured quad: the source rectangle of the sprite's picture (0..1 of its width and height,
  // from the top left) drawn into dest, mirrored inside dest by flipX/flipY, then dest turned by
  // angle degrees clockwise about pivot (pixels from dest's top left), as SDL_RenderCopyEx
  // does. A null sprite is drawn as the missing-art box. `density` is, along the picture's x and
  // y, how many target pixels one pixel of the sprite's own size covers where it must look
  // sharp: along an axis with borders, the pieces of a sliced sprite share their corners'
  // density, however far their middles stretch. 0 leaves that axis to dest and source.
  struct Quad {
    const Sprite* sprite = nullptr;
    glm::vec4 source{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, w, h
    glm::vec4 dest{0.0f};                      // x, y, w, h
    glm::vec2 pivot{0.0f};
    float angle = 0.0f;
    bool flipX = false;
    bool flipY = false;
    glm::vec4 color{1.0f};
    glm::vec2 density{0.0f};
  };

  // A vertex of a triangle list; uv is 0..1 of the sprite's picture.
  struct Vertex {
    glm::vec2 position{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
  };

  // Triangles: indices [first, first + count) of `indices`, into `vertices`. Without a sprite
  // they are filled with their vertex colours.
  struct Triangles {
    const Sprite* sprite = nullptr;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
  };

  enum class Align { Left, Center, Right };

  // UTF-8 text laid out in the box (pixels), wrapped at its width when wrap is set, aligned in
  // it, vertically centred. The string is strings[text].
  struct Text {
    std::uint32_t text = 0;
    glm::vec4 box{0.0f};
    float pixelSize = 14.0f;
    glm::vec4 color{1.0f};
    Align align = Align::Center;
    bool wrap = true;
    // The ring drawn under the glyphs, in pixels; none at 0.
    glm::vec4 outlineColor{0.0f};
    float outlinePixels = 0.0f;
  };

  // What is drawn next, in order: each item points into its own array.
  struct Item {
    enum class Kind : std::uint8_t { Quad, Triangles, Text };
    Kind kind = Kind::Quad;
    std::uint32_t index = 0;
  };

  // The full-screen effects, with the same ranges as the world's post-processing values; all
  // zero leaves the picture as drawn.
  struct Effects {
    float saturation = 0.0f;   // -100..100
    float temperature = 0.0f;  // -100..100
    float tint = 0.0f;         // -100..100
    float vignette = 0.0f;     // 0..1
    float grain = 0.0f;        // 0..1
    float bloom = 0.0f;        // intensity, 0 for none
    double time = 0.0;         // unscaled seconds, so the grain moves
  };

  glm::ivec2 targetSize{0, 0};
  // Where the picture lies on the target, x, y, w, h: all of it, or a 4:3 band across a target
  // narrower than that (see ScreenMapping). Nothing is drawn outside it; the rest stays black.
  // All zero means the whole target.
  glm::vec4 viewport{0.0f};
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<Item> items;
  std::vector<Quad> quads;
  std::vector<Triangles> triangles;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Text> texts;
  // Kept across frames: entries past textCount are spare strings whose capacity is reused.
  std::vector<std::string> strings;
  std::uint32_t textCount = 0;
  Effects effects;

  void clear() {
    items.clear();
    quads.clear();
    triangles.clear();
    vertices.clear();
    indices.clear();
    texts.clear();
    textCount = 0;
    effects = {};
  }
};

}  // namespace engine
