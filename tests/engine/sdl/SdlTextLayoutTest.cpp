/*
 * Checks how text is cut into lines and runs. Lay takes UTF-8 text and a wrap width, 0 for no
 * wrapping, and returns lines whose runs hold a face, a width and the byte range they cover in the
 * text. The tests read the text back through those ranges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/sdl/SdlFontChain.h"
#include "engine/sdl/SdlTextLayout.h"
#include "tests/support/CaseName.h"

namespace {

struct LayoutCase : testing_support::NamedCase {
  std::string text;
  std::string fits;  // the wrap width is what this takes on one line; none when empty
  std::vector<std::string> lines;
};

class SdlTextLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SdlTextLayoutTest, BreaksWhereTheScriptAllows) {
  const LayoutCase& c = GetParam();
  engine::Log log;
  engine::SdlFontChain fonts(log, engine::SdlFontChain::Folders(GUTRUN_CONTENT_DIR));
  engine::SdlTextLayout layout(fonts, 20);
  // The wrap width is measured with the same fonts, so the cases need no glyph widths written into
  // them.
  const int wrapWidth = c.fits.empty() ? 0 : layout.Lay(c.fits, 0)[0].width;
  const auto lines = layout.Lay(c.text, wrapWidth);
  std::vector<std::string> texts;
  for (const auto& line : lines) {
    // Joining the runs shows that the space or line feed at a break belongs to no run.
    std::string text;
    int width = 0;
    for (const auto& run : line.runs) {
      text += c.text.substr(run.begin, run.end - run.begin);
      width += run.width;
    }
    EXPECT_EQ(line.width, width);
    texts.push_back(text);
  }
  EXPECT_EQ(texts, c.lines);
}

// Some fits end inside a word, as the Korean one does, to show that the whole word moves down,
// while Japanese breaks with no space. A word wider than the wrap width overflows rather than
// being split.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlTextLayoutTest,
    ::testing::Values(
        LayoutCase{"NoWrapKeepsOneLine", "Run to the toilet now", "", {"Run to the toilet now"}},
        LayoutCase{
            "WrapsAtSpaces", "Run to the toilet now", "Run to the", {"Run to the", "toilet now"}},
        LayoutCase{"LineFeedAlwaysBreaks", "Run\nnow", "", {"Run", "now"}},
        LayoutCase{"CyrillicAtSpaces", "Беги в туалет", "Беги в ту", {"Беги в", "туалет"}},
        LayoutCase{"JapaneseBetweenCharacters", "トイレに急げ", "トイレ", {"トイレ", "に急げ"}},
        LayoutCase{"KoreanAtSpaces", "화장실로 달려", "화장실로 달", {"화장실로", "달려"}},
        LayoutCase{"LongWordStandsAlone", "Aaaaaaaaaaaa b", "Aaa", {"Aaaaaaaaaaaa", "b"}},
        LayoutCase{"MixedScriptsInOneLine", "Go 急げ", "", {"Go 急げ"}}),
    testing_support::CaseName{});

TEST(SdlTextLayoutTest, RunsChangeFaceWithTheScript) {
  engine::Log log;
  engine::SdlFontChain fonts(log, engine::SdlFontChain::Folders(GUTRUN_CONTENT_DIR));
  engine::SdlTextLayout layout(fonts, 20);
  const std::string text = "Go 急げ now";
  const auto lines = layout.Lay(text, 0);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].runs.size(), 3u);
  EXPECT_EQ(text.substr(lines[0].runs[0].begin, lines[0].runs[0].end - lines[0].runs[0].begin),
            "Go ");
  // The space stays with the Latin run before it, and the text after the Japanese goes back to
  // face 0 in a run of its own.
  EXPECT_EQ(lines[0].runs[0].face, 0u);
  EXPECT_EQ(lines[0].runs[1].face, 1u);
  EXPECT_EQ(lines[0].runs[2].face, 0u);
  EXPECT_GT(lines[0].runs[1].width, 30);
}

}  // namespace
