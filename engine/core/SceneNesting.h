#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where a scene text first nests deeper than the scene builder goes.
struct TooDeepPlace {
  std::size_t byte = 0;  // of the bracket past the limit, counted from 0
  // The path of the innermost scene object around it (a nameless one by its place, as
  // GameObject::Path shows it); empty outside every object.
  std::string objectPath;
};

// Scans the text without building it, so that any depth is safe; nothing when it stays within
// `limit` levels of arrays and objects.
std::optional<TooDeepPlace> FindTooDeep(std::string_view text, int limit);

}  // namespace engine
