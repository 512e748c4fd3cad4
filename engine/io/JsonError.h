#pragma once

#include <exception>
#include <string>

namespace engine {

// The reason the JSON library gives for refusing a document, without its "[json.exception...]"
// tag: "not valid JSON at byte 4: ..." for a syntax error (the offset counted from 0), "not
// valid JSON: ..." for anything else it throws. Takes any exception so that the library stays
// out of this header.
std::string JsonErrorText(const std::exception& e);

}  // namespace engine
