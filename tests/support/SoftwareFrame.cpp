/*
 * Builds a draw list by hand and reads back the pixels it produces. AddQuad and AddText each
 * append the data plus an item that points to it by index, so items keep the order of the calls.
 * Draw renders the list into the software target, after which CountLit examines the pixels and
 * LogLines searches the log.
 */
#include "tests/support/SoftwareFrame.h"

#include <algorithm>
#include <cstdlib>

namespace testing_support {

// The 1 overrides values already in the environment. SDL reads these when it chooses its drivers,
// so SoftwareFrame keeps this as its first member, ahead of the target.
HeadlessSdl::HeadlessSdl() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

SoftwareFrame::SoftwareFrame(glm::ivec2 size)
    : target(size), renderer(target.renderer(), log, GUTRUN_FIXTURES_DIR) {
  list.targetSize = size;
  list.background = {0.0f, 0.0f, 0.0f, 1.0f};
}

const engine::Sprite* SoftwareFrame::Sprite(const std::string& name, const std::string& file,
                                            glm::ivec2 size) {
  // A deque does not move its elements when it grows at the end, so sprite pointers handed out
  // earlier stay valid.
  engine::Sprite& s = sprites_.emplace_back();
  s.name = name;
  s.file = file;
  s.size = size;
  return &s;
}

engine::DrawList::Quad& SoftwareFrame::AddQuad(const engine::Sprite* sprite, glm::vec4 dest) {
  // The index is taken before the quad is appended, so the first quad gets 0.
  list.items.push_back(
      {engine::DrawList::Item::Kind::Quad, static_cast<std::uint32_t>(list.quads.size())});
  engine::DrawList::Quad& q = list.quads.emplace_back();
  q.sprite = sprite;
  q.dest = dest;
  // The pivot is the centre, measured from the quad's own corner: a 20 by 8 quad gets (10, 4)
  // wherever it lies.
  q.pivot = {dest.z * 0.5f, dest.w * 0.5f};
  return q;
}

engine::DrawList::Text& SoftwareFrame::AddText(const std::string& text, glm::vec4 box,
                                               float pixelSize) {
  // textCount says how many strings are in use. The vector grows only when no slot is left, and
  // otherwise an old slot is overwritten.
  if (list.strings.size() <= list.textCount) list.strings.resize(list.textCount + 1);
  list.strings[list.textCount] = text;
  list.items.push_back(
      {engine::DrawList::Item::Kind::Text, static_cast<std::uint32_t>(list.texts.size())});
  engine::DrawList::Text& t = list.texts.emplace_back();
  t.text = list.textCount++;
  t.box = box;
  t.pixelSize = pixelSize;
  return t;
}

int SoftwareFrame::CountLit(glm::ivec4 rect, int level) const {
  int lit = 0;
  for (int y = rect.y; y < rect.y + rect.w; ++y) {
    for (int x = rect.x; x < rect.x + rect.z; ++x) {
      const glm::u8vec4 p = target.Pixel(x, y);
      // The comparison is strict: a pixel whose brightest channel equals `level` is not lit.
      if (std::max({p.r, p.g, p.b}) > level) ++lit;
    }
  }
  return lit;
}

int SoftwareFrame::LogLines(const std::string& text) const {
  // A line that contains the text twice counts once, and only lines still held by recent() are
  // seen.
  return static_cast<int>(
      std::count_if(log.recent().begin(), log.recent().end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace testing_support
