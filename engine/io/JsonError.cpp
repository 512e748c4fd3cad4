#include "engine/io/JsonError.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Quote.h"

namespace engine {

namespace {

std::string_view After(std::string_view text, std::string_view mark) {
  const std::size_t at = text.find(mark);
  return at == std::string_view::npos ? text : text.substr(at + mark.size());
}

}  // namespace

// The library's messages start with a tag, then for syntax errors a line and column: the byte
// offset is given instead.
// They repeat the bytes the parser stopped at as they are, stray bytes included.
std::string JsonErrorText(const std::exception& e) {
  const std::string_view message = After(e.what(), "] ");
  const auto* syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e);
  if (!syntax) return fmt::format("not valid JSON: {}", Printable(message));
  const std::size_t byte = syntax->byte > 0 ? syntax->byte - 1 : 0;
  return fmt::format("not valid JSON at byte {}: {}", byte, Printable(After(message, ": ")));
}

}  // namespace engine
