#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

using RecordValue =
    std::variant<std::int32_t, float, bool, std::string, std::vector<bool>,
                 std::vector<std::int32_t>, std::vector<float>, std::vector<std::string>>;

// One field of a plain record. When reading, the value's alternative says what type is expected.
struct RecordField {
  std::string name;
  RecordValue value;

  bool operator==(const RecordField&) const = default;
};

struct RecordReadResult {
  bool ok = true;
  std::string error;  // what was wrong, when not ok
};

// The fields as one compact JSON object, keys in the order given, pure ASCII. A float reads back
// as the same float; one that is not finite is written as 0, as JSON has no NaN or infinity.
std::string WriteRecordJson(const std::vector<RecordField>& fields);

// Sets each field whose name is a key of the JSON object in text; other fields keep their
// values and keys that name no field are ignored. An int32 field takes JSON integers (no
// fraction, no exponent) in its range, a float field any number within float range, a bool only
// true or false, a string only a string; arrays go element by element. On any error no field is
// changed.
RecordReadResult ReadRecordJson(std::string_view text, std::vector<RecordField>& fields);

}  // namespace engine
