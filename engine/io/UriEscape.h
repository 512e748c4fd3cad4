#pragma once

#include <string>
#include <string_view>

namespace engine {

// Percent-escaping of UTF-8 text for web addresses: each byte that may not stand as it is
// becomes %XX (upper-case hex) of that byte.

// For a whole address: the unreserved and the reserved characters of RFC 3986 pass, so "&",
// "?", "/" and "#" keep their meaning in it.
std::string EscapeUri(std::string_view text);

// For one value inside a query or a path: only the unreserved characters (letters, digits and
// "-._~") pass, so a value holding "&", "#", "+" or "=" stays one value.
std::string EscapeUriComponent(std::string_view text);

// A web service's base the game may send to: "https://" and more, with no space, query or
// fragment. Plain HTTP is never taken, wherever the address comes from.
bool IsHttpsBase(std::string_view address);

}  // namespace engine
