/*
 * Both escapers share one byte loop and differ only in the test that picks which bytes pass
 * unchanged; the address check stands apart from them.
 */
#include "engine/io/UriEscape.h"

namespace engine {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool IsReserved(unsigned char c) {
  constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";
  return c != 0 && kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

template <class Passes>
std::string Escape(std::string_view text, Passes passes) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Plain char may be signed, and a byte such as 0xC3 would then index kHex below zero;
    // unsigned, it gives 12 and 3, hence %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (passes(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string EscapeUri(std::string_view text) {
  // '%' passes neither test, so text already escaped is escaped again: %20 becomes %2520.
  return Escape(text, [](unsigned char c) { return IsUnreserved(c) || IsReserved(c); });
}

std::string EscapeUriComponent(std::string_view text) {
  return Escape(text, IsUnreserved);
}

bool IsHttpsBase(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  // The prefix match is case-sensitive, and the scheme alone fails.
  return address.starts_with(kScheme) && address.size() > kScheme.size() &&
         address.find_first_of(" ?#") == std::string_view::npos;
}

}  // namespace engine
