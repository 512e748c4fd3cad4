/*
 * Checks app::ParseCommandLine with two tables of cases, and the usage text with a test of its
 * own. A good command line has to parse without an error and then satisfy a condition on the
 * options; a bad one has to give an exact message. Another case is a new row in one of the tables,
 * with no new test body.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/CaseName.h"

namespace {

// A row carries a condition instead of a full set of expected options, so it names only the fields
// it is about.
struct Case : testing_support::NamedCase {
  std::vector<std::string> args;
  std::function<bool(const app::Options&)> holds;
};

// The fixture is empty: it only ties the parameter type to the tests.
class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, ParsesTheOption) {
  const app::ParseResult parsed = app::ParseCommandLine(GetParam().args);
  // Stops here on a parse error, so the condition is not tried on options from a failed parse.
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(GetParam().holds(parsed.options));
}

// Rows without arguments, or with an unrelated option, pin the defaults, such as a window of 1280
// by 720 and no statistics. In a window size the width comes first: "540x1170" is 540 wide and
// 1170 high.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        Case{"Nothing", {}, [](const app::Options& o) { return !o.headless && !o.windowed; }},
        Case{"Windowed", {"--windowed"}, [](const app::Options& o) { return o.windowed; }},
        Case{"Headless", {"--headless"}, [](const app::Options& o) { return o.headless; }},
        Case{"Screenshot",
             {"--screenshot", "shot.png"},
             [](const app::Options& o) { return o.screenshotFile == "shot.png"; }},
        Case{"Stats", {"--stats"}, [](const app::Options& o) { return o.stats; }},
        Case{"WindowSize",
             {"--window-size", "540x1170"},
             [](const app::Options& o) { return o.windowSize == glm::ivec2(540, 1170); }},
        Case{"WindowSizeByDefault",
             {},
             [](const app::Options& o) { return o.windowSize == glm::ivec2(1280, 720); }},
        Case{"TranslateBase",
             {"--translate-base", "https://127.0.0.1:8443"},
             [](const app::Options& o) { return o.translateBase == "https://127.0.0.1:8443"; }},
        Case{"CaFile",
             {"--ca-file", "test-ca.pem"},
             [](const app::Options& o) { return o.caFile == "test-ca.pem"; }},
        Case{"NoTranslationServiceByDefault",
             {"--headless"},
             [](const app::Options& o) { return o.translateBase.empty() && o.caFile.empty(); }},
        Case{"NoStatsByDefault",
             {"--frames", "3"},
             [](const app::Options& o) { return !o.stats && o.screenshotFile.empty(); }}),
    testing_support::CaseName());

// The error is compared as a whole, so rewording a message in the parser means changing its row
// here.
struct BadCase : testing_support::NamedCase {
  std::vector<std::string> args;
  std::string error;
};

// A suite of its own, because TestWithParam takes a single parameter type and these rows have
// another one.
class CommandLineErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineErrorTest, NamesWhatWasWrong) {
  EXPECT_EQ(app::ParseCommandLine(GetParam().args).error, GetParam().error);
}

// A missing value and an empty one are told apart: --screenshot at the end of the line "needs a
// value", while an empty text after it is a "bad value". --stats takes none, so the "5" behind it
// is read as the next option and reported as unknown. The window sizes cover a missing x, a zero
// side, a side that is too large and negative sides.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLineErrorTest,
    ::testing::Values(
        BadCase{"BothBackends",
                {"--windowed", "--headless"},
                "--headless and --windowed cannot go together"},
        BadCase{"ScreenshotWithoutFile", {"--screenshot"}, "--screenshot needs a value"},
        BadCase{
            "WindowSizeWithoutAnX", {"--window-size", "540"}, "bad value for --window-size: '540'"},
        BadCase{"WindowSizeOfNothing",
                {"--window-size", "0x720"},
                "bad value for --window-size: '0x720'"},
        BadCase{"WindowSizeTooLarge",
                {"--window-size", "20000x720"},
                "bad value for --window-size: '20000x720'"},
        BadCase{"WindowSizeWithASign",
                {"--window-size", "-5x-5"},
                "bad value for --window-size: '-5x-5'"},
        BadCase{"ScreenshotEmpty", {"--screenshot", ""}, "bad value for --screenshot: ''"},
        BadCase{"TranslateBaseWithoutHttps",
                {"--translate-base", "http://example.org"},
                "bad value for --translate-base: 'http://example.org'"},
        BadCase{"TranslateBaseWithAQuery",
                {"--translate-base", "https://example.org/?q=1"},
                "bad value for --translate-base: 'https://example.org/?q=1'"},
        BadCase{"CaFileWithoutFile", {"--ca-file"}, "--ca-file needs a value"},
        BadCase{"StatsTakesNoValue", {"--stats", "5"}, "unknown option '5'"}),
    testing_support::CaseName());

TEST(CommandLineUsageTest, ListsTheNewOptions) {
  const std::string usage = app::Usage();
  // The spaces around each name are part of the search: they keep an option from being found
  // inside a longer one or in the middle of a sentence.
  for (const char* option :
       {"  --windowed ", "  --headless ", "  --screenshot FILE ", "  --stats ",
        "  --window-size WxH ", "  --translate-base URL ", "  --ca-file FILE "}) {
    // The option is added to the failure message, as the loop goes on after a miss and could
    // report several.
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
