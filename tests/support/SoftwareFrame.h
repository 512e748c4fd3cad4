#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/io/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoftwareTarget.h"

namespace testing_support {

// Pins SDL to the headless software renderer, whose pixels are the same on every machine.
struct HeadlessSdl {
  HeadlessSdl();
};

// A draw list, an SdlRenderer over a software target and the fixture sprites, for tests that
// look at the pixels of one frame. Sprite files are found in tests/fixtures.
class SoftwareFrame {
 public:
  explicit SoftwareFrame(glm::ivec2 size = {64, 64});

  const engine::Sprite* Sprite(const std::string& name, const std::string& file,
                               glm::ivec2 size = {0, 0});
  engine::DrawList::Quad& AddQuad(const engine::Sprite* sprite, glm::vec4 dest);
  engine::DrawList::Text& AddText(const std::string& text, glm::vec4 box, float pixelSize = 24.0f);
  void Draw() { renderer.Draw(list); }

  glm::u8vec4 Pixel(int x, int y) const { return target.Pixel(x, y); }
  // Pixels of the rectangle (x, y, w, h) brighter than `level` in any channel.
  int CountLit(glm::ivec4 rect, int level = 64) const;
  // How many log lines contain `text`.
  int LogLines(const std::string& text) const;

 private:
  HeadlessSdl pinned_;
  std::deque<engine::Sprite> sprites_;

 public:
  engine::Log log;
  engine::SdlSoftwareTarget target;
  engine::SdlRenderer renderer;
  engine::DrawList list;
};

}  // namespace testing_support
