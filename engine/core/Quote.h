#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text read from outside (a file, a command line, a scene) as it appears in an error or a log
// line: in single quotes, control bytes and backslashes escaped so the message stays one line,
// and cut to a readable length with the full length given.
std::string Quote(std::string_view text);

}  // namespace engine
