/*
 * Wraps text in two stages. Split turns the bytes into units_, one per code point with its byte
 * range, font face and kind; Lay then walks these word by word with WordEnd and closes a line when
 * Measure finds it too wide. Line limits are indices into units_, while runs hold byte offsets
 * into the text, so Measure must get the same text that Split saw.
 */
#include "engine/sdl/SdlTextLayout.h"

#include <SDL_ttf.h>
#include <utf8.h>

#include "engine/sdl/SdlFontChain.h"

namespace engine {

namespace {

// Chinese and Japanese are written without spaces, so a line may break around any of these.
// Korean puts spaces between words and breaks there like Latin.
bool IsIdeograph(char32_t c) {
  return (c >= 0x2E80 && c <= 0x303F) ||  // radicals, CJK punctuation
         (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

}  // namespace

SdlTextLayout::SdlTextLayout(SdlFontChain& fonts, int pixelSize)
    : fonts_(fonts), pixelSize_(pixelSize) {}

void SdlTextLayout::Split(const std::string& text) {
  units_.clear();
  auto it = text.begin();
  std::size_t face = 0;
  while (it != text.end()) {
    const std::size_t begin = static_cast<std::size_t>(it - text.begin());
    const char32_t c = utf8::unchecked::next(it);
    const std::size_t end = static_cast<std::size_t>(it - text.begin());
    Kind kind = Kind::Letter;
    if (c == U'\n') {
      kind = Kind::LineFeed;
    } else if (c == U' ' || c == U'\t') {
      kind = Kind::Space;
    } else {
      kind = IsIdeograph(c) ? Kind::Ideograph : Kind::Letter;
      face = fonts_.FaceFor(c);  // a space keeps the face before it, so runs stay long
    }
    units_.push_back({begin, end, face, kind});
  }
}

// A word takes its trailing spaces along: in "ab cd" the words end at units 3 and 5. An ideograph
// starts a word of its own but keeps letters that follow it.
std::size_t SdlTextLayout::WordEnd(std::size_t first) const {
  std::size_t i = first;
  if (i < units_.size() && units_[i].kind == Kind::Ideograph) ++i;
  while (i < units_.size() && units_[i].kind == Kind::Letter) ++i;
  while (i < units_.size() && units_[i].kind == Kind::Space) ++i;
  // A line feed belongs to no word; stepping over it keeps the result moving forward.
  return i == first ? first + 1 : i;
}

SdlTextLayout::Line SdlTextLayout::Measure(const std::string& text, std::size_t first,
                                           std::size_t last) {
  // Dropped spaces do not count towards the width, so they cannot push a word onto the next line.
  while (last > first && units_[last - 1].kind != Kind::Letter &&
         units_[last - 1].kind != Kind::Ideograph) {
    --last;
  }
  Line line;
  for (std::size_t i = first; i < last; ++i) {
    const Unit& u = units_[i];
    if (line.runs.empty() || line.runs.back().face != u.face) {
      line.runs.push_back({u.begin, u.end, u.face, 0});
    } else {
      line.runs.back().end = u.end;
    }
  }
  for (Run& run : line.runs) {
    TTF_Font* font = fonts_.Font(run.face, pixelSize_);
    scratch_.assign(text, run.begin, run.end - run.begin);
    int h = 0;
    // A run that cannot be measured stays in the line with width 0.
    if (!font || TTF_SizeUTF8(font, scratch_.c_str(), &run.width, &h) != 0) run.width = 0;
    line.width += run.width;
  }
  return line;
}

std::vector<SdlTextLayout::Line> SdlTextLayout::Lay(const std::string& text, int wrapWidth) {
  Split(text);
  std::vector<Line> lines;
  std::size_t lineStart = 0;
  std::size_t i = 0;
  while (i < units_.size()) {
    if (units_[i].kind == Kind::LineFeed) {
      lines.push_back(Measure(text, lineStart, i));
      lineStart = ++i;
      continue;
    }
    const std::size_t next = WordEnd(i);
    // The first word of a line is accepted at any width, or the loop would emit empty lines before
    // it. With letters 10 wide, a space 5 and a limit of 40, "ab cd" measures 45 and breaks before
    // "cd".
    if (wrapWidth > 0 && i > lineStart && Measure(text, lineStart, next).width > wrapWidth) {
      lines.push_back(Measure(text, lineStart, i));
      lineStart = i;
    }
    i = next;
  }
  // Pushed even when no units are left, so "a\n" gives two lines, the second without runs.
  lines.push_back(Measure(text, lineStart, units_.size()));
  return lines;
}

}  // namespace engine
