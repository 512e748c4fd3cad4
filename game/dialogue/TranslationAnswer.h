#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The translated text in the body of a translation service's answer: a JSON list whose first
// element lists the sentences, each a list that starts with its translated text. The sentence
// texts are joined by one space each. Nothing, with what was wrong in error, when the body is
// not JSON or its root has no first element that is a list.
std::optional<std::string> ReadTranslationAnswer(std::string_view body, std::string* error);

}  // namespace game
