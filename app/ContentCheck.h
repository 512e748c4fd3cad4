#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `gutrun --check`: builds the scenes named (all of <content>/scenes when none is), with their
// prefabs and templates, and then each prefab no scene instances on its own, without waking or
// playing anything. Writes a line for every load error and for every name the components will
// look up and not find, then a summary; 1 when there was anything to report, else 0.
int CheckContent(const std::filesystem::path& content, const std::vector<std::string>& scenes,
                 std::ostream& out);

}  // namespace app
