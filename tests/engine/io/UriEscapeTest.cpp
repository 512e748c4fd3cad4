/*
 * Escapes the same UTF-8 text as a whole address and as a single value and compares both results.
 * The two differ only for reserved characters such as "/" and "?", which give an address its
 * structure but must be escaped inside a value.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/UriEscape.h"
#include "tests/support/CaseName.h"

namespace {

struct Case : testing_support::NamedCase {
  std::string text;
  std::string whole;      // escaped as a whole address
  std::string component;  // escaped as one value
};

class UriEscapeTest : public ::testing::TestWithParam<Case> {};

TEST_P(UriEscapeTest, EscapesWhatMayNotStand) {
  EXPECT_EQ(engine::EscapeUri(GetParam().text), GetParam().whole);
  EXPECT_EQ(engine::EscapeUriComponent(GetParam().text), GetParam().component);
}

// Escaping works byte by byte, so one Cyrillic letter gives two escapes and the four-byte
// character four. The zero byte needs an explicit length of 3, since a plain literal would end at
// "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, UriEscapeTest,
    ::testing::Values(Case{"Empty", "", "", ""},
                      Case{"Unreserved", "aZ09-._~", "aZ09-._~", "aZ09-._~"},
                      Case{"Reserved", ":/?#[]@!$&'()*+,;=", ":/?#[]@!$&'()*+,;=",
                           "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
                      Case{"SpaceQuotesAndLineFeed", "a b\"\n", "a%20b%22%0A", "a%20b%22%0A"},
                      Case{"PercentItself", "100%", "100%25", "100%25"},
                      Case{"Cyrillic", "Да", "%D0%94%D0%B0", "%D0%94%D0%B0"},
                      Case{"OutsideTheBasicPlane", "\xF0\x9F\x98\x80", "%F0%9F%98%80",
                           "%F0%9F%98%80"},
                      Case{"ZeroByte", std::string("a\0b", 3), "a%00b", "a%00b"}),
    testing_support::CaseName());

}  // namespace
