#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Conversions between UTF-8 and UTF-16. Input that is not valid in its encoding gives nothing
// and, when error is not null, a message saying where the problem is.

// Fails on invalid UTF-8: bad or overlong sequences, encoded surrogates, code points past
// U+10FFFF. The offset in the message counts bytes from 0.
std::optional<std::u16string> ToUtf16(std::string_view utf8, std::string* error);

// Fails on a surrogate without its partner, which has no UTF-8 form. The position in the
// message counts 16-bit units from 0.
std::optional<std::string> ToUtf8(std::u16string_view utf16, std::string* error);

}  // namespace engine
