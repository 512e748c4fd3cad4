/*
 * Converts text between UTF-8 and UTF-16 in both directions and checks how bad input is refused.
 * Valid pairs must survive either way, while malformed input must give an empty result and an
 * error naming the kind of fault and its position, counted from zero in bytes or in 16-bit units.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Utf16.h"

namespace engine {
namespace {

TEST(Utf16Test, RoundTripsValidText) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"plain", u"plain"},
      {std::string("nul\0inside", 10), std::u16string(u"nul\0inside", 10)},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"\xF0\x9F\x98\x80", std::u16string{char16_t{0xD83D}, char16_t{0xDE00}}},
      {"\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto utf16 = ToUtf16(c.utf8, &error);
    // Stops the test before the empty result would be dereferenced below, and prints the
    // converter's own message.
    ASSERT_TRUE(utf16) << error;
    EXPECT_EQ(*utf16, c.utf16);
    const auto utf8 = ToUtf8(c.utf16, &error);
    ASSERT_TRUE(utf8) << error;
    EXPECT_EQ(*utf8, c.utf8);
  }
}

// The position is where the bad sequence starts, not where decoding gave up: "ok\xE2\x82" runs out
// at byte 4 but must report byte 2.
TEST(Utf16Test, InvalidUtf8NamesTheByte) {
  const struct {
    std::string bytes;
    const char* where;
  } cases[] = {
      {"ab\xFF", "byte 2"},            // never valid
      {"\x80", "byte 0"},              // continuation with no lead
      {"ok\xE2\x82", "byte 2"},        // cut short at the end
      {"\xC0\xAF", "byte 0"},          // overlong
      {"x\xED\xA0\x80", "byte 1"},     // an encoded surrogate
      {"\xF4\x90\x80\x80", "byte 0"},  // past U+10FFFF
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ToUtf16(c.bytes, &error));
    EXPECT_NE(error.find("invalid UTF-8"), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}

// In the last case a valid pair follows at units 1 and 2, yet the lead at unit 0 is still unpaired
// and must be the one named.
TEST(Utf16Test, UnpairedSurrogatesNameTheUnit) {
  const struct {
    std::u16string units;
    const char* where;
  } cases[] = {
      {{u'a', char16_t{0xD83D}}, "unit 1"},              // lead at the end
      {{char16_t{0xD83D}, u'a'}, "unit 0"},              // lead without its trail
      {{u'a', u'b', char16_t{0xDE00}}, "unit 2"},        // trail alone
      {{char16_t{0xDE00}, char16_t{0xD83D}}, "unit 0"},  // pair the wrong way round
      {{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}, "unit 0"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ToUtf8(c.units, &error));
    EXPECT_NE(error.find("unpaired surrogate"), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
