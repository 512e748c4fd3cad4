/*
 * Checks how engine::Quote turns outside text into one quoted line for messages. Each case pairs a
 * raw text with the exact result. Line breaks, control characters, backslashes and malformed UTF-8
 * come back escaped, valid letters stay, and a result past 64 bytes is cut and followed by the
 * text's full size.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/core/Quote.h"
#include "tests/support/CaseName.h"

namespace {

struct QuoteCase : testing_support::NamedCase {
  std::string text;
  std::string quoted;
};

class QuoteTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTest, QuotesOutsideTextAsOneReadableLine) {
  EXPECT_EQ(engine::Quote(GetParam().text), GetParam().quoted);
}

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string kSixtyFour(64, 'a');

// Some literals are split in two because a hex escape would swallow the "b" or "2" after it, and
// the NUL case gives its length so that the text does not end at the NUL. For the cut, 63 letters
// and the two-byte "Ж" would make 65, so the cut falls at 63, and 63 + 2 + 2 gives the 67 bytes
// reported. Each escaped line break takes two bytes, so 32 of them fill the 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteTest,
    ::testing::Values(
        QuoteCase{"Plain", "Player/Тело", "'Player/Тело'"}, QuoteCase{"Empty", "", "''"},
        QuoteCase{"LineBreaks", "a\nb\r\n", "'a\\nb\\r\\n'"}, QuoteCase{"Tab", "a\tb", "'a\\tb'"},
        QuoteCase{"TerminalEscape", "red\x1b[31m", "'red\\x1b[31m'"},
        QuoteCase{"NulAndDelete", std::string("a\0b\x7f", 4), "'a\\x00b\\x7f'"},
        QuoteCase{"Backslash", "C:\\x", "'C:\\\\x'"},
        QuoteCase{"BrokenUtf8",
                  "a\xff\xd0"
                  "b",
                  "'a\\xff\\xd0b'"},
        // Sequences that decoders refuse: a two-byte NUL, a UTF-16 surrogate, past U+10FFFF.
        QuoteCase{"OverlongNul", "a\xc0\x80", "'a\\xc0\\x80'"},
        QuoteCase{"Surrogate", "a\xed\xa0\x80", "'a\\xed\\xa0\\x80'"},
        QuoteCase{"PastTheLastCodePoint", "a\xf4\x90\x80\x80", "'a\\xf4\\x90\\x80\\x80'"},
        QuoteCase{"FourByteLetter", "a\xf0\x9f\x98\x80", "'a\xf0\x9f\x98\x80'"},
        QuoteCase{"EightBitControl",
                  "a\xc2\x9b"
                  "2J",
                  "'a\\xc2\\x9b2J'"},
        QuoteCase{"AtTheLimit", kSixtyFour, fmt::format("'{}'", kSixtyFour)},
        QuoteCase{"PastTheLimit", kSixtyFour + "b", fmt::format("'{}...' (65 bytes)", kSixtyFour)},
        QuoteCase{"CutBeforeALetterItWouldSplit", Repeat("a", 63) + "Ж" + "zz",
                  fmt::format("'{}...' (67 bytes)", Repeat("a", 63))},
        QuoteCase{"EscapesCountTowardsTheLimit", Repeat("\n", 70),
                  fmt::format("'{}...' (70 bytes)", Repeat("\\n", 32))}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

}  // namespace
