#include "engine/core/Quote.h"

#include <fmt/format.h>
#include <utf8/cpp17.h>

#include <algorithm>

namespace engine {

namespace {

constexpr std::size_t kShown = 64;  // bytes of the quoted text, escapes included

enum class Backslash { Escaped, Kept };

void AppendHex(std::string& out, unsigned char byte) {
  constexpr const char* kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xf];
}

void AppendAscii(std::string& out, unsigned char byte, Backslash backslash) {
  switch (byte) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\\':
      out += backslash == Backslash::Escaped ? "\\\\" : "\\";
      return;
    default:
      if (byte < 0x20 || byte == 0x7f) {
        AppendHex(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
  }
}

// The bytes of the well-formed UTF-8 sequence at text[i], or 0 when none starts there: a stray
// or cut sequence, an overlong form, a surrogate or a code point past U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead < 0x80             ? 1
                        : (lead & 0xe0) == 0xc0 ? 2
                        : (lead & 0xf0) == 0xe0 ? 3
                        : (lead & 0xf8) == 0xf0 ? 4
                                                : 0;
  if (n <= 1 || n > text.size() - i) return n == 1 ? 1 : 0;
  const char* begin = text.data() + i;
  return utf8::is_valid(begin, begin + n) ? n : 0;
}

// U+0080 to U+009F: terminals may take them as control codes.
bool IsEightBitControl(std::string_view text, std::size_t i, std::size_t n) {
  return n == 2 && static_cast<unsigned char>(text[i]) == 0xc2 &&
         static_cast<unsigned char>(text[i + 1]) < 0xa0;
}

// Appends the character at text[i] as it is shown, escaped when it is a control or not UTF-8
// at all, and gives the bytes of text it took.
std::size_t AppendShown(std::string& out, std::string_view text, std::size_t i,
                        Backslash backslash) {
  const std::size_t n = SequenceLength(text, i);
  if (n == 1) {
    AppendAscii(out, static_cast<unsigned char>(text[i]), backslash);
    return 1;
  }
  if (n > 1 && !IsEightBitControl(text, i, n)) {
    out.append(text.substr(i, n));
    return n;
  }
  const std::size_t bytes = std::max<std::size_t>(n, 1);
  for (std::size_t k = i; k < i + bytes; ++k) AppendHex(out, static_cast<unsigned char>(text[k]));
  return bytes;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t before = shown.size();
    const std::size_t bytes = AppendShown(shown, text, i, Backslash::Escaped);
    if (shown.size() > kShown) {
      shown.resize(before);
      break;
    }
    i += bytes;
  }
  if (i == text.size()) return fmt::format("'{}'", shown);
  return fmt::format("'{}...' ({} bytes)", shown, text.size());
}

std::string Printable(std::string_view text) {
  std::string out;
  AppendPrintable(out, text);
  return out;
}

void AppendPrintable(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) i += AppendShown(out, text, i, Backslash::Kept);
}

}  // namespace engine
