#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The translation cache as the locale cache file holds it: compact JSON,
// {"items":[{"key":K,"value":[u,...]},...]}, each text as its UTF-16 units written as numbers.
struct LocaleFile {
  struct Item {
    std::int32_t key = 0;
    std::u16string value;

    bool operator==(const Item&) const = default;
  };

  std::vector<Item> items;

  // A file of c entries, to be filled in.
  explicit LocaleFile(int c = 0);

  std::string ToJson() const;
  // Nothing, with what was wrong in error, unless the text is such a file with unique keys.
  static std::optional<LocaleFile> FromJson(std::string_view text, std::string* error);
};

}  // namespace game
