/*
 * Both conversions scan the whole input first and convert only when the scan finds nothing wrong,
 * so a failure gives no partial result. The scan's offset goes into the message.
 */
#include "engine/io/Utf16.h"

#include <fmt/format.h>
#include <utf8/cpp17.h>

#include <cstdint>

namespace engine {

namespace {

bool IsLead(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsTrail(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The index of the first surrogate that is not part of a lead-trail pair, or npos.
std::size_t FindUnpairedSurrogate(std::u16string_view units) {
  // For D83D DE00 0041 DE00 the first two units pass as a pair, 0041 is no surrogate, and the last
  // DE00 has no lead before it, so the result is 3.
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (IsLead(units[i]) && i + 1 < units.size() && IsTrail(units[i + 1])) {
      // Steps over the trail as well, which would otherwise be taken for an unpaired one on the
      // next turn.
      ++i;
    } else if (IsLead(units[i]) || IsTrail(units[i])) {
      return i;
    }
  }
  return std::u16string_view::npos;
}

}  // namespace

std::optional<std::u16string> ToUtf16(std::string_view utf8, std::string* error) {
  if (const std::size_t bad = utf8::find_invalid(utf8); bad != std::string_view::npos) {
    if (error) {
      *error = fmt::format("invalid UTF-8 at byte {} (0x{:02x})", bad,
                           static_cast<std::uint8_t>(utf8[bad]));
    }
    return std::nullopt;
  }
  return utf8::utf8to16(utf8);
}

std::optional<std::string> ToUtf8(std::u16string_view utf16, std::string* error) {
  if (const std::size_t bad = FindUnpairedSurrogate(utf16); bad != std::u16string_view::npos) {
    if (error) {
      *error = fmt::format("unpaired surrogate 0x{:04x} at unit {}",
                           static_cast<unsigned>(utf16[bad]), bad);
    }
    return std::nullopt;
  }
  return utf8::utf16to8(utf16);
}

}  // namespace engine
