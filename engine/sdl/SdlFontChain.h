#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

class Log;

// The fonts text is drawn with, in order of preference: DejaVu Sans Bold for Latin and Cyrillic,
// then WenQuanYi Micro Hei for Chinese, Japanese and Korean. Each is looked for in the content
// folder and then in the usual system places; a face that is nowhere is left out. A character
// goes to the first face that has its glyph.
class SdlFontChain {
 public:
  SdlFontChain(Log& log, const std::filesystem::path& contentFolder);
  ~SdlFontChain();
  SdlFontChain(const SdlFontChain&) = delete;
  SdlFontChain& operator=(const SdlFontChain&) = delete;

  bool empty() const { return faces_.empty(); }
  std::size_t faceCount() const { return faces_.size(); }
  // The face to draw `codepoint` with; the first face when none has it.
  std::size_t FaceFor(char32_t codepoint) const;
  // The face opened at a pixel size, opened on first use; null when it cannot be.
  _TTF_Font* Font(std::size_t face, int pixelSize);

 private:
  struct Sized {
    std::size_t face;
    int pixelSize;
    _TTF_Font* font;
  };
  struct Face {
    std::string path;
    _TTF_Font* probe;  // answers which glyphs the face has
  };

  std::vector<Face> faces_;
  std::vector<Sized> sized_;
  bool ttfStarted_ = false;
};

}  // namespace engine
