/*
 * Converts the translation cache between its list of items and JSON text. ToJson builds the text
 * by hand, while FromJson parses it into a tree and checks each item through ReadItem, which hands
 * the two members to ReadKey and ReadUnits. The first problem stops the reading, and its message
 * gains the item's index on the way up, so a caller gets either the whole file or nothing.
 */
#include "game/dialogue/LocaleFile.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/io/JsonTree.h"

namespace game {

namespace {

// Returns false so that a check can report and leave in one statement; a null error just drops the
// message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// A JSON number without a fraction, from lowest to highest.
bool WholeNumber(const engine::JsonNode& node, double lowest, double highest, double& out) {
  if (!node.IsNumber()) return false;
  const double n = node.Number();
  // 5.0 passes and 5.5 does not; NaN fails because it is unequal to itself, and an infinity fails
  // the range check.
  if (std::floor(n) != n || n < lowest || n > highest) return false;
  out = n;
  return true;
}

bool ReadKey(const engine::JsonNode& node, std::int32_t& key, std::string* error) {
  double n = 0;
  // A double holds every 32-bit integer exactly, so these bounds are exact and the cast below
  // cannot overflow.
  constexpr double kLowest = std::numeric_limits<std::int32_t>::lowest();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (!WholeNumber(node, kLowest, kHighest, n)) {
    return Fail(error, "\"key\" is not a whole number in the 32-bit range");
  }
  key = static_cast<std::int32_t>(n);
  return true;
}

bool ReadUnits(const engine::JsonNode& node, std::u16string& value, std::string* error) {
  if (!node.IsArray()) return Fail(error, "\"value\" is not a list of UTF-16 units");
  value.resize(node.Size());
  for (std::size_t i = 0; i < node.Size(); ++i) {
    double n = 0;
    // Only the range is checked here; an unpaired surrogate passes and is left to whoever converts
    // the text.
    if (!WholeNumber(node[i], 0, 0xFFFF, n)) {
      return Fail(error, fmt::format("unit {} of \"value\" is not a number from 0 to 65535", i));
    }
    value[i] = static_cast<char16_t>(n);
  }
  return true;
}

bool ReadItem(const engine::JsonNode& node, LocaleFile::Item& item, std::string* error) {
  if (!node.IsObject()) return Fail(error, "not an object");
  // The value is not looked at once the key has failed, so the error names the first problem.
  return ReadKey(node["key"], item.key, error) && ReadUnits(node["value"], item.value, error);
}

}  // namespace

LocaleFile::LocaleFile(int c) : items(static_cast<std::size_t>(c > 0 ? c : 0)) {}

std::string LocaleFile::ToJson() const {
  std::string out = "{\"items\":[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    // Doubled braces are literal ones in fmt. Key 7 with the text "Hi" gives
    // {"key":7,"value":[72,105]}.
    out += fmt::format("{{\"key\":{},\"value\":[", items[i].key);
    for (std::size_t u = 0; u < items[i].value.size(); ++u) {
      if (u > 0) out += ',';
      out += std::to_string(static_cast<unsigned>(items[i].value[u]));
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

std::optional<LocaleFile> LocaleFile::FromJson(std::string_view text, std::string* error) {
  std::string why;
  const std::optional<engine::JsonNode> root = engine::JsonNode::Parse(text, &why);
  if (!root) {
    Fail(error, "not JSON: " + why);
    return std::nullopt;
  }
  const engine::JsonNode list = (*root)["items"];
  if (!list.IsArray()) {
    Fail(error, "no \"items\" list at the top");
    return std::nullopt;
  }
  // Sized up front, so that each item can be filled in place by its index.
  LocaleFile file(static_cast<int>(list.Size()));
  std::set<std::int32_t> keys;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    if (!ReadItem(list[i], file.items[i], &why)) {
      Fail(error, fmt::format("item {}: {}", i, why));
      return std::nullopt;
    }
    // insert() reports false for a key already seen; a map built from the items could hold only
    // one of the two texts.
    if (!keys.insert(file.items[i].key).second) {
      Fail(error, fmt::format("item {}: key {} appears twice", i, file.items[i].key));
      return std::nullopt;
    }
  }
  return file;
}

}  // namespace game
