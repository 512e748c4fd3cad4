#pragma once

#include <string>
#include <string_view>

namespace engine {

// Text read from outside (a file, a command line, a scene) as it appears in an error or a log
// line: in single quotes, control bytes and backslashes escaped so the message stays one line,
// and cut to a readable length with the full length given.
std::string Quote(std::string_view text);

// Text as it may stand in a log line or on a terminal: control characters and bytes that are
// not well-formed UTF-8 escaped as Quote escapes them (\n, \x1b, \xff), every other letter of
// every language as it is. Backslashes stay as they are, so text quoted already reads the same.
std::string Printable(std::string_view text);
// The same, appended to `out`, which allocates nothing while `out` has room.
void AppendPrintable(std::string& out, std::string_view text);

}  // namespace engine
