#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoftwareTarget.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The first byte picks what the rest is: an SVG or a PNG picture file, or the text of a label
// (texts arrive from translation over the network).
enum class Kind { Svg, Png, Text };

}  // namespace

// SDL_image 2.6.3's SVG reader loses 16 bytes on some malformed files. That is the library's to
// fix, and the game reads each picture file once. The leak is matched by the reader's name,
// which takes full stacks: the library is built without frame pointers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:IMG_LoadSizedSVG_RW\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

// Whatever the bytes, the frame is made ready and drawn: a picture that cannot be read is the
// missing-art box with one log line naming the sprite, and a text draws or does not, without harm.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto kind = static_cast<Kind>(data[0] % 3);
  const float quadSize = 4.0f + static_cast<float>(data[1]);
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gutrun-fuzz-sprite-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = kind == Kind::Svg ? "picture.svg" : "picture.png";
  std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << bytes;

  engine::SdlSoftwareTarget target({96, 64});
  engine::Log log;
  engine::SdlRenderer renderer(target.renderer(), log, folder);
  engine::Sprite sprite;
  sprite.name = "fuzzed";
  sprite.file = file;
  sprite.size = {data[1] % 64, data[1] % 48};
  engine::DrawList list;
  list.targetSize = target.size();
  if (kind == Kind::Text) {
    list.strings.push_back(bytes);
    list.texts.push_back({0,
                          {0, 0, 96, 64},
                          quadSize * 0.25f,
                          glm::vec4(1.0f),
                          engine::DrawList::Align::Center,
                          true});
    list.textCount = 1;
    list.items.push_back({engine::DrawList::Item::Kind::Text, 0});
  } else {
    engine::DrawList::Quad quad;
    quad.sprite = &sprite;
    quad.dest = {2, 2, quadSize, quadSize * 0.5f};
    list.quads.push_back(quad);
    list.items.push_back({engine::DrawList::Item::Kind::Quad, 0});
  }
  renderer.Prepare(list);
  renderer.Draw(list);
  renderer.Draw(list);
  if (kind != Kind::Text) Check(log.recent().size() <= 1);
  for (const std::string& line : log.recent()) {
    Check(line.find("'fuzzed'") != std::string::npos || line.find("font") != std::string::npos);
  }
  return 0;
}
