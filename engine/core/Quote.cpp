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

// The bytes of the UTF-8 sequence that starts at text[i]; an invalid lead byte stands alone.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  return std::min(n, text.size() - i);
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = SequenceLength(text, i);
    std::string piece;
    for (std::size_t k = i; k < i + n; ++k) piece += Escaped(static_cast<unsigned char>(text[k]));
    if (shown.size() + piece.size() > kShown) break;
    shown += piece;
    i += n;
  }
  if (i == text.size()) return fmt::format("'{}'", shown);
  return fmt::format("'{}...' ({} bytes)", shown, text.size());
}

}  // namespace engine
