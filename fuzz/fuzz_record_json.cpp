/*
 * Reads any bytes into a record with one field of each kind, then writes the record and reads it
 * back. The fields passed in supply both the expected types and the starting values.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/RecordJson.h"

namespace {

// No value here is zero or empty, so a failed read that had cleared a field would show up against
// a fresh copy.
std::vector<engine::RecordField> Defaults() {
  return {
      {"i", std::int32_t{3}},
      {"f", 0.5f},
      {"b", true},
      {"s", std::string("text")},
      {"bs", std::vector<bool>{false, true}},
      {"is", std::vector<std::int32_t>{1, 2}},
      {"fs", std::vector<float>{0.25f}},
      {"ss", std::vector<std::string>{"x"}},
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::RecordField> fields = Defaults();
  const engine::RecordReadResult read = engine::ReadRecordJson(text, fields);
  if (!read.ok) {
    // A failed read says why and changes nothing.
    if (read.error.empty() || fields != Defaults()) std::abort();
    return 0;
  }
  // Whatever was read is written and read back unchanged.
  std::vector<engine::RecordField> again = Defaults();
  // The second read starts from the defaults, so a changed field that the writer left out would
  // come back as its default and differ.
  if (!engine::ReadRecordJson(engine::WriteRecordJson(fields), again).ok || again != fields) {
    std::abort();
  }
  return 0;
}
