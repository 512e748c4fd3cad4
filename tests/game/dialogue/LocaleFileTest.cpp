/*
 * Checks the JSON form of the locale cache in both directions: entries written by ToJson must come
 * back equal through FromJson, and malformed text must give no file and a message naming the
 * place. The bad inputs run through one parameterised test that looks for a fragment of the
 * message, not its whole wording.
 */
#include <gtest/gtest.h>

#include "game/dialogue/LocaleFile.h"
#include "tests/support/CaseName.h"

namespace {

using game::LocaleFile;

TEST(LocaleFileTest, WritesCompactJsonThatReadsBack) {
  LocaleFile file(2);
  file.items[0] = {-5, u"Да"};
  // The length is given because the plain literal would end at the zero unit: "a", zero and the
  // emoji's two UTF-16 units, 55357 and 56832, make four.
  file.items[1] = {2147483647, std::u16string(u"a\0\U0001F600", 4)};
  EXPECT_EQ(file.ToJson(), R"({"items":[{"key":-5,"value":[1044,1072]},)"
                           R"({"key":2147483647,"value":[97,0,55357,56832]}]})");
  std::string error;
  const auto back = LocaleFile::FromJson(file.ToJson(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->items, file.items);
}

TEST(LocaleFileTest, AnEmptyCacheIsAnEmptyList) {
  EXPECT_EQ(LocaleFile().ToJson(), R"({"items":[]})");
  EXPECT_EQ(LocaleFile(-3).items.size(), 0u);
}

struct BadCase : testing_support::NamedCase {
  std::string text;
  std::string error;
};

class LocaleFileErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(LocaleFileErrorTest, NamesWhatWasWrong) {
  std::string error;
  EXPECT_FALSE(LocaleFile::FromJson(GetParam().text, &error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Two cases sit just past a limit: 2147483648 is one above the largest 32-bit key, 65536 one above
// the largest 16-bit unit.
INSTANTIATE_TEST_SUITE_P(
    Files, LocaleFileErrorTest,
    ::testing::Values(
        BadCase{"NotJson", "{\"items\":[", "not JSON"},
        BadCase{"NoItems", R"({"entries":[]})", R"(no "items" list)"},
        BadCase{"ItemNotAnObject", R"({"items":[3]})", "item 0: not an object"},
        BadCase{"KeyMissing", R"({"items":[{"value":[]}]})", R"(item 0: "key" is not)"},
        BadCase{"KeyWithAFraction", R"({"items":[{"key":1.5,"value":[]}]})", "32-bit range"},
        BadCase{"KeyOutOfRange", R"({"items":[{"key":2147483648,"value":[]}]})", "32-bit"},
        BadCase{"ValueAString", R"({"items":[{"key":1,"value":"hi"}]})", "not a list"},
        BadCase{"UnitTooLarge", R"({"items":[{"key":1,"value":[65536]}]})", "unit 0 of \"value\""},
        BadCase{"UnitNegative", R"({"items":[{"key":1,"value":[104,-1]}]})", "unit 1"},
        BadCase{"KeyTwice", R"({"items":[{"key":7,"value":[]},{"key":7,"value":[]}]})",
                "item 1: key 7 appears twice"}),
    testing_support::CaseName());

}  // namespace
