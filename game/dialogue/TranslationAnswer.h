#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The translated text in the body of a translation service's answer: a JSON list whose first
// element lists the sentences, each a list that starts with its translated text. The sentence
// texts are joined by one space each. Nothing, with what was wrong in error, when the body is
// not JSON, its root has no first element that is a list, or the sentences hold no text.
std::optional<std::string> ReadTranslationAnswer(std::string_view body, std::string* error);

// Nothing but spaces, tabs and line breaks, or nothing at all: no text to show or to ask for.
bool IsBlank(std::string_view text);

}  // namespace game
