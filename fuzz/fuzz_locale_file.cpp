/*
 * Reads any bytes as a locale file, then writes the result as JSON and reads that again. Refused
 * input must leave an error, and accepted input must keep its items through the round trip.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/dialogue/LocaleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto file = game::LocaleFile::FromJson(text, &error);
  if (!file) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Whatever was read is written and read back unchanged.
  const auto again = game::LocaleFile::FromJson(file->ToJson(), &error);
  if (!again || again->items != file->items) std::abort();
  return 0;
}
