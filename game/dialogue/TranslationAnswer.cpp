#include "game/dialogue/TranslationAnswer.h"

#include <fmt/format.h>

#include "engine/io/JsonTree.h"

namespace game {

std::optional<std::string> ReadTranslationAnswer(std::string_view body, std::string* error) {
  std::string why;
  const std::optional<engine::JsonNode> root = engine::JsonNode::Parse(body, &why);
  if (!root) {
    if (error) *error = fmt::format("the answer is not JSON: {}", why);
    return std::nullopt;
  }
  const engine::JsonNode sentences = (*root)[std::size_t{0}];
  if (!sentences.IsArray()) {
    if (error) *error = "the answer has no list of sentences first";
    return std::nullopt;
  }
  std::string r;
  for (std::size_t i = 0; i < sentences.Size(); ++i) {
    r += ' ';
    r += sentences[i][0].Text();
  }
  // A blank answer stored would show the text blank for good; the empty one would even read
  // as a request still under way.
  if (IsBlank(r)) {
    if (error) *error = "the answer has no text";
    return std::nullopt;
  }
  r.erase(0, 1);
  return r;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

}  // namespace game
