#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class SdlFontChain;

// Breaks a UTF-8 text into lines, and each line into runs of one font face, measured at a pixel
// size. Lines break at spaces, around Chinese and Japanese characters and at line feeds; a word
// wider than the whole width stands on a line of its own.
class SdlTextLayout {
 public:
  struct Run {
    std::size_t begin = 0;  // bytes of the text
    std::size_t end = 0;
    std::size_t face = 0;
    int width = 0;
  };
  struct Line {
    std::vector<Run> runs;
    int width = 0;
  };

  SdlTextLayout(SdlFontChain& fonts, int pixelSize);

  // `text` must be valid UTF-8. A wrap width of 0 or less keeps each paragraph on one line.
  std::vector<Line> Lay(const std::string& text, int wrapWidth);

 private:
  enum class Kind { Letter, Space, Ideograph, LineFeed };
  struct Unit {
    std::size_t begin;
    std::size_t end;
    std::size_t face;
    Kind kind;
  };

  void Split(const std::string& text);
  // The line made of units [first, last), trailing spaces left out.
  Line Measure(const std::string& text, std::size_t first, std::size_t last);
  std::size_t WordEnd(std::size_t first) const;

  SdlFontChain& fonts_;
  int pixelSize_;
  std::vector<Unit> units_;
  std::string scratch_;
};

}  // namespace engine
