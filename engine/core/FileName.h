#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why a name given in content (a scene's, a prefab's) cannot be a file name inside its folder
// ("it holds a path separator"), or nothing when it can: nothing in it may lead out of the folder.
std::optional<std::string> WhyNotAFileName(std::string_view name);

}  // namespace engine
