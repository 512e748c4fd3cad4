#include "engine/core/Quote.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t kShown = 64;  // bytes of the quoted text, escapes included

std::string Escaped(unsigned char byte) {
  switch (byte) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\\':
      return "\\\\";
    default:
      if (byte < 0x20 || byte == 0x7f) return fmt::format("\\x{:02x}", byte);
      return std::string(1, static_cast<char>(byte));
  }
}

// The bytes of the well-formed UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead < 0x80             ? 1
                        : (lead & 0xe0) == 0xc0 ? 2
                        : (lead & 0xf0) == 0xe0 ? 3
                        : (lead & 0xf8) == 0xf0 ? 4
                                                : 0;
  if (n == 0 || n > text.size() - i) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  }
  return n;
}

// U+0080 to U+009F: terminals may take them as control codes.
bool IsEightBitControl(std::string_view text, std::size_t i, std::size_t n) {
  return n == 2 && static_cast<unsigned char>(text[i]) == 0xc2 &&
         static_cast<unsigned char>(text[i + 1]) < 0xa0;
}

struct Piece {
  std::string shown;
  std::size_t bytes;
};

// One character as it is shown: escaped when it is a control or not UTF-8 at all.
Piece Shown(std::string_view text, std::size_t i) {
  const std::size_t n = SequenceLength(text, i);
  if (n == 1) return {Escaped(static_cast<unsigned char>(text[i])), 1};
  if (n > 1 && !IsEightBitControl(text, i, n)) return {std::string(text.substr(i, n)), n};
  Piece piece{"", std::max<std::size_t>(n, 1)};
  for (std::size_t k = i; k < i + piece.bytes; ++k) {
    piece.shown += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[k]));
  }
  return piece;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const Piece piece = Shown(text, i);
    if (shown.size() + piece.shown.size() > kShown) break;
    shown += piece.shown;
    i += piece.bytes;
  }
  if (i == text.size()) return fmt::format("'{}'", shown);
  return fmt::format("'{}...' ({} bytes)", shown, text.size());
}

}  // namespace engine
