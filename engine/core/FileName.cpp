/*
 * Runs its tests in a fixed order and returns the reason of the first that fails, so "../a" is
 * reported for its separator, not for its dots.
 */
#include "engine/core/FileName.h"

#include <algorithm>

namespace engine {

std::optional<std::string> WhyNotAFileName(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.find_first_of("/\\") != std::string_view::npos) return "it holds a path separator";
  if (name.find("..") != std::string_view::npos) return "it holds \"..\"";
  if (std::any_of(name.begin(), name.end(),
                  [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return "it holds a control character";
  }
  return std::nullopt;
}

}  // namespace engine
