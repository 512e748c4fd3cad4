/*
 * Checks how a list of named, typed fields is written as one JSON object and read back.
 * ReadRecordJson takes fields that already hold values: these set the type expected for each name
 * and stay as they are when a key is missing. A read either succeeds as a whole or leaves the
 * fields untouched, which the error tests check by comparing with Defaults(). The float tests
 * compare bits, so that no value changes on its way through the text.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/io/RecordJson.h"

namespace engine {

// Failure messages show fields as their JSON.
void PrintTo(const RecordField& field, std::ostream* out) {
  *out << WriteRecordJson({field});
}

namespace {

using Fields = std::vector<RecordField>;

float ReadBackFloat(float value) {
  // The 0.0f makes this a float field for the reader. It is also what comes back if the read
  // fails.
  Fields fields = {{"f", 0.0f}};
  const std::string text = WriteRecordJson({{"f", value}});
  const RecordReadResult read = ReadRecordJson(text, fields);
  EXPECT_TRUE(read.ok) << read.error << " in " << text;
  return std::get<float>(fields[0].value);
}

// One field of every type, each holding something other than a reader's likely input.
Fields Defaults() {
  // The tests below reach fields by position, such as 1 for "volSFX" and 7 for "times", so a new
  // field belongs at the end.
  return {
      {"level", std::int32_t{1}},
      {"volSFX", std::int32_t{5}},
      {"volume", 0.5f},
      {"flag", false},
      {"name", std::string("nobody")},
      {"goals", std::vector<bool>{false, false}},
      {"scores", std::vector<std::int32_t>{7}},
      {"times", std::vector<float>{1.5f}},
      {"words", std::vector<std::string>{"a"}},
  };
}

TEST(RecordJsonTest, WritesCompactJsonInFieldOrder) {
  // The names are out of alphabetical order to show that field order is kept. Whole floats keep a
  // ".0", so 2.0f is written as 2.0, and 1e10f is written out without an exponent.
  const Fields fields = {
      {"zeta", std::int32_t{-3}},
      {"alpha", true},
      {"mid", 0.25f},
      {"whole", 2.0f},
      {"name", std::string("say \"hi\"\n")},
      {"goals", std::vector<bool>{true, false}},
      {"ints", std::vector<std::int32_t>{}},
      {"floats", std::vector<float>{-0.0f, 1e10f}},
      {"words", std::vector<std::string>{"a", "b"}},
  };
  EXPECT_EQ(WriteRecordJson(fields),
            R"({"zeta":-3,"alpha":true,"mid":0.25,"whole":2.0,"name":"say \"hi\"\n",)"
            R"("goals":[true,false],"ints":[],"floats":[-0.0,10000000000.0],"words":["a","b"]})");
  EXPECT_EQ(WriteRecordJson({}), "{}");
}

TEST(RecordJsonTest, FloatsReadBackAsTheSameFloat) {
  // 7.038531e-26 is a float whose shortest text lands on a neighbour when read as a double.
  for (float value :
       {0.1f, 1e-7f, 3.4e38f, -2.5f, 123456789.0f, 7.038531e-26f, -0.0f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min()}) {
    // Bits are compared because -0.0f == 0.0f is true, so a lost sign would go unnoticed with
    // plain equality.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ReadBackFloat(value)),
              std::bit_cast<std::uint32_t>(value))
        << value;
  }
}

TEST(RecordJsonTest, NonFiniteFloatsAreWrittenAsZero) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // JSON has no spelling for NaN or infinity. The 0 put in their place has no decimal point,
  // unlike the finite 1.0 next to it.
  const Fields fields = {{"a", std::numeric_limits<float>::quiet_NaN()},
                         {"b", kInf},
                         {"c", std::vector<float>{-kInf, 1.0f}}};
  EXPECT_EQ(WriteRecordJson(fields), R"({"a":0,"b":0,"c":[0,1.0]})");
}

TEST(RecordJsonTest, OutputIsAsciiAndStringsReadBack) {
  const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xF0\x9F\x98\x80";
  const std::string json = WriteRecordJson({{"name", text}});
  for (char c : json) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << json;
  EXPECT_NE(json.find(R"(\u041f\u0440)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"(\ud83d\ude00)"), std::string::npos) << json;

  Fields fields = {{"name", std::string()}};
  ASSERT_TRUE(ReadRecordJson(json, fields).ok);
  EXPECT_EQ(std::get<std::string>(fields[0].value), text);
}

TEST(RecordJsonTest, WritesThenReadsEveryType) {
  Fields written = Defaults();
  // Fields 2 and 4 are left at their defaults; the others take limits, a longer list or an empty
  // one.
  written[0].value = std::numeric_limits<std::int32_t>::min();
  written[1].value = std::numeric_limits<std::int32_t>::max();
  written[3].value = true;
  written[5].value = std::vector<bool>{true, false, true, true, false};
  // An empty list must replace the default {7}, not be taken for a missing value.
  written[6].value = std::vector<std::int32_t>{};
  written[7].value = std::vector<float>{0.1f, -3.0f};
  written[8].value = std::vector<std::string>{"", "x"};
  Fields read = Defaults();
  const RecordReadResult result = ReadRecordJson(WriteRecordJson(written), read);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(read, written);
}

TEST(RecordJsonTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  Fields fields = Defaults();
  // Names are case-sensitive: "Volume" counts as unknown and leaves "volume" at 0.5. The integer 2
  // in "times" is accepted as the float 2.0.
  const RecordReadResult result = ReadRecordJson(
      R"({"volSFX": 9, "unknown": {"deep": [1, 2]}, "times": [2, 2.5], "Volume": 1.0})", fields);
  ASSERT_TRUE(result.ok) << result.error;
  Fields expected = Defaults();
  expected[1].value = std::int32_t{9};
  expected[7].value = std::vector<float>{2.0f, 2.5f};
  EXPECT_EQ(fields, expected);
}

TEST(RecordJsonTest, AMismatchChangesNothingAndNamesTheField) {
  // Each text also sets "level" validly first, so a partial read would show.
  const struct {
    // 2147483648 and -2147483649 are each one step outside the int32 range. 1e2 is refused
    // although it equals 100, because a number with an exponent is not taken as an integer. 1e39
    // is a valid JSON number but is above the largest float, about 3.4e38.
    const char* json;
    // A part of the expected message, found anywhere in the error. Elements are counted from 0, so
    // in [1,2.5] the bad one is element 1.
    const char* error;
  } cases[] = {
      {R"({"level":2,"volSFX":"loud"})",
       "field 'volSFX': expected an integer in the int32 range, got string"},
      {R"({"level":2,"volSFX":1.5})",
       "field 'volSFX': expected an integer in the int32 range, got 1.5"},
      {R"({"level":2,"volSFX":2147483648})", "got 2147483648"},
      {R"({"level":2,"volSFX":-2147483649})", "got -2147483649"},
      {R"({"level":2,"volSFX":1e2})", "field 'volSFX'"},
      {R"({"level":2,"volume":"x"})",
       "field 'volume': expected a number in the float range, got string"},
      {R"({"level":2,"volume":1e39})", "field 'volume': expected a number in the float range"},
      {R"({"level":2,"flag":1})", "field 'flag': expected true or false, got 1"},
      {R"({"level":2,"name":null})", "field 'name': expected a string, got null"},
      {R"({"level":2,"goals":true})", "field 'goals': expected an array, got boolean"},
      {R"({"level":2,"goals":[true,0]})",
       "field 'goals': element 1: expected true or false, got 0"},
      {R"({"level":2,"scores":[1,2.5]})", "field 'scores': element 1:"},
      {R"({"level":2,"words":["a",["b"]]})",
       "field 'words': element 1: expected a string, got array"},
  };
  for (const auto& c : cases) {
    Fields fields = Defaults();
    const RecordReadResult result = ReadRecordJson(c.json, fields);
    EXPECT_FALSE(result.ok) << c.json;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    // Comparing the whole list also shows that "level" was not changed to 2 before the error was
    // met.
    EXPECT_EQ(fields, Defaults()) << c.json;
  }
}

TEST(RecordJsonTest, InvalidJsonAndOtherRootsAreErrors) {
  const struct {
    // Offsets count bytes from 0. In {"a":1,,} the second comma is byte 7, and {"level":2 is ten
    // bytes long, so its missing brace is reported at byte 10. 1e400 is too large even for a
    // double, so it fails while parsing, whereas 1e39 fails only when stored in a float field.
    std::string json;
    const char* error;
  } cases[] = {
      {"", "not valid JSON at byte 0:"},
      {R"({"a":1,,})", "not valid JSON at byte 7:"},
      {R"({"level":2)", "not valid JSON at byte 10:"},
      {R"({"level":2} x)", "not valid JSON at byte 12:"},
      {"{\"name\":\"\xFF\"}", "not valid JSON at byte 9:"},
      {R"({"volume":1e400})", "not valid JSON: number overflow"},
      {"[1,2]", "expected a JSON object, got array"},
      {"5", "expected a JSON object, got number"},
      {"null", "expected a JSON object, got null"},
  };
  for (const auto& c : cases) {
    Fields fields = Defaults();
    const RecordReadResult result = ReadRecordJson(c.json, fields);
    EXPECT_FALSE(result.ok) << c.json;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    // Unreadable text and a wrong root type must leave the fields alone, just as a mismatch does.
    EXPECT_EQ(fields, Defaults()) << c.json;
  }
}

}  // namespace
}  // namespace engine
