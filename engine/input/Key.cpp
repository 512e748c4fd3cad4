/*
 * Turns key names into Key values and back through one table whose positions are the enum's
 * values, so a key added to one must go at the same place in the other.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// In the order of the enum.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "left", "right", "up", "down", "space", "escape", "enter", "backspace", "back", "0",   "1", "2",
    "3",    "4",     "5",  "6",    "7",     "8",      "9",     "a",         "b",    "c",   "d", "e",
    "f",    "g",     "h",  "i",    "j",     "k",      "l",     "m",         "n",    "o",   "p", "q",
    "r",    "s",     "t",  "u",    "v",     "w",      "x",     "y",         "z",    "tab",
};

bool MatchesIgnoringCase(std::string_view name, std::string_view lowerCase) {
  if (name.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only the name is lowered, so table entries must be lower-case already; the cast keeps bytes
    // above 127 from reaching tolower as negative values, which is undefined.
    if (std::tolower(static_cast<unsigned char>(name[i])) != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // "Right" matches entry 1, which is Key::Right.
    if (MatchesIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
  }
  // An empty name ends here too, since no entry is empty.
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  // The index is unchecked: key must be one of the enumerators.
  return kNames[static_cast<std::size_t>(key)];
}

}  // namespace engine
