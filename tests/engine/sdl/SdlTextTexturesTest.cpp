/*
 * Draws strings into a small software frame and judges the result by its pixels and by how many
 * text textures were rendered. A test adds a text, may change it through the reference it gets
 * back, and calls Draw before it reads any pixel. Ink measures where the glyphs landed and
 * CountRed finds an outline, while textRenders tells a cached texture from a new one. Together the
 * tests cover scripts, alignment, outlines, wrapping, the cache and malformed text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/sdl/SdlTextTextures.h"
#include "tests/support/CaseName.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using testing_support::SoftwareFrame;

// The bounding box of the lit pixels: x0, y0, x1, y1 (inclusive); x0 > x1 when none are lit.
glm::ivec4 Ink(const SoftwareFrame& frame) {
  // Starts inside out, so the first lit pixel replaces all four values. With nothing lit, x0 stays
  // at the width and x1 at -1.
  glm::ivec4 ink{frame.target.size().x, frame.target.size().y, -1, -1};
  for (int y = 0; y < frame.target.size().y; ++y) {
    for (int x = 0; x < frame.target.size().x; ++x) {
      const glm::u8vec4 p = frame.Pixel(x, y);
      // Goes by the brightest channel, so coloured text and outlines count as ink too, while faint
      // edge pixels of 64 or less do not.
      if (std::max({p.r, p.g, p.b}) <= 64) continue;
      ink = {std::min(ink.x, x), std::min(ink.y, y), std::max(ink.z, x), std::max(ink.w, y)};
    }
  }
  return ink;
}

struct ScriptCase : testing_support::NamedCase {
  std::string text;
};

class SdlTextScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(SdlTextScriptTest, DrawsInkInsideItsBoxOnly) {
  SoftwareFrame frame({320, 120});
  frame.AddText(GetParam().text, {20, 20, 280, 80}, 28.0f);
  frame.Draw();
  // The box is x, y, width and height, so it spans 20 to 300 across and 20 to 100 down. An equal
  // count over the whole frame proves that nothing is lit outside it.
  const int inside = frame.CountLit({20, 20, 280, 80});
  EXPECT_GT(inside, 150);
  EXPECT_EQ(frame.CountLit({0, 0, 320, 120}), inside);
  // The log's first entry is read only when the check fails, and then there is one.
  EXPECT_EQ(frame.log.recent().size(), 0u) << frame.log.recent().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlTextScriptTest,
                         ::testing::Values(ScriptCase{"English", "Run to the toilet!"},
                                           ScriptCase{"Russian", "Беги в туалет!"},
                                           ScriptCase{"Japanese", "トイレに急げ！"},
                                           ScriptCase{"Korean", "화장실로 달려!"}),
                         testing_support::CaseName{});

struct AlignCase : testing_support::NamedCase {
  engine::DrawList::Align align;
};

class SdlTextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(SdlTextAlignTest, LinesUpInTheBoxAndCentresVertically) {
  SoftwareFrame frame({320, 120});
  // Its left edge is 20, its right edge 20 + 280 = 300 and its centre (160, 60). The tolerances
  // below leave room for the blank margins around glyphs.
  const glm::vec4 box{20, 10, 280, 100};
  frame.AddText("Gut Run", box, 24.0f).align = GetParam().align;
  frame.Draw();
  const glm::ivec4 ink = Ink(frame);
  // An empty box would make the measurements below meaningless, so the test stops here when
  // nothing was drawn.
  ASSERT_LE(ink.x, ink.z);
  const float middle = (ink.x + ink.z) * 0.5f;
  switch (GetParam().align) {
    case engine::DrawList::Align::Left:
      EXPECT_NEAR(ink.x, box.x, 4);
      break;
    case engine::DrawList::Align::Center:
      EXPECT_NEAR(middle, box.x + box.z * 0.5f, 3);
      break;
    case engine::DrawList::Align::Right:
      EXPECT_NEAR(ink.z, box.x + box.z, 4);
      break;
  }
  // Capitals with no descenders sit a little above the middle of the line.
  EXPECT_NEAR((ink.y + ink.w) * 0.5f, box.y + box.w * 0.5f, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlTextAlignTest,
                         ::testing::Values(AlignCase{"Left", engine::DrawList::Align::Left},
                                           AlignCase{"Center", engine::DrawList::Align::Center},
                                           AlignCase{"Right", engine::DrawList::Align::Right}),
                         testing_support::CaseName{});

// Red: the outline's colour in the test below, far from the white text and the black ground.
int CountRed(const SoftwareFrame& frame) {
  int red = 0;
  for (int y = 0; y < frame.target.size().y; ++y) {
    for (int x = 0; x < frame.target.size().x; ++x) {
      const glm::u8vec4 p = frame.Pixel(x, y);
      // White fails on green and blue and black fails on red, so neither the text nor the ground
      // is counted.
      if (p.r > 160 && p.g < 60 && p.b < 60) ++red;
    }
  }
  return red;
}

// An outlined text is ringed in the outline's colour; one without an outline is not.
TEST(SdlTextTexturesTest, AnOutlineRingsTheGlyphsInItsColour) {
  SoftwareFrame plain({200, 60});
  plain.AddText("Gut", {10, 10, 180, 40}, 28.0f);
  plain.Draw();
  EXPECT_EQ(CountRed(plain), 0);

  SoftwareFrame outlined({200, 60});
  engine::DrawList::Text& text = outlined.AddText("Gut", {10, 10, 180, 40}, 28.0f);
  text.outlineColor = {1.0f, 0.0f, 0.0f, 1.0f};
  text.outlinePixels = 2.0f;
  outlined.Draw();
  EXPECT_GT(CountRed(outlined), 100);
  // The glyphs themselves stay in the text's colour, over the outline.
  EXPECT_GT(outlined.CountLit({10, 10, 180, 40}, 200), 0);
  // Ink counts red as lit, so the ring must widen the box by at least one pixel on each side.
  const glm::ivec4 plainInk = Ink(plain);
  const glm::ivec4 ink = Ink(outlined);
  EXPECT_LE(ink.x, plainInk.x - 1);
  EXPECT_GE(ink.z, plainInk.z + 1);
}

TEST(SdlTextTexturesTest, WrapsAtTheBoxWidthWhenAskedTo) {
  const std::string text = "Run to the toilet before it is too late";
  SoftwareFrame wrapped({320, 200});
  wrapped.AddText(text, {100, 0, 120, 200}, 20.0f).wrap = true;
  wrapped.Draw();
  SoftwareFrame single({320, 200});
  single.AddText(text, {100, 0, 120, 200}, 20.0f).wrap = false;
  single.Draw();
  const glm::ivec4 w = Ink(wrapped);
  const glm::ivec4 s = Ink(single);
  EXPECT_GE(w.x, 100);
  EXPECT_LE(w.z, 220);
  // Both frames use the same font size, so the ratio of the ink heights stands for the number of
  // lines.
  EXPECT_GT(w.w - w.y, 3 * (s.w - s.y));  // several lines instead of one
  EXPECT_LT(s.x, 100);                    // one line sticks out on both sides
  EXPECT_GT(s.z, 220);
}

TEST(SdlTextTexturesTest, SteadyFramesRenderNoText) {
  SoftwareFrame frame({200, 60});
  engine::DrawList::Text& text = frame.AddText("Пауза", {0, 0, 200, 60});
  frame.Draw();
  EXPECT_EQ(frame.renderer.textRenders(), 1u);
  frame.Draw();
  text.color = {1.0f, 0.0f, 0.0f, 0.5f};  // a fade or a blink is drawn from the same texture
  frame.Draw();
  EXPECT_EQ(frame.renderer.textRenders(), 1u);
  const glm::ivec4 ink = Ink(frame);
  // Half-transparent red over black leaves about 128 in the red channel, still above Ink's limit
  // of 64. No green or blue may remain from the white it was first drawn in.
  const glm::u8vec4 p = frame.Pixel((ink.x + ink.z) / 2, (ink.y + ink.w) / 2);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.b, 0);
  // The size shapes the glyphs themselves, so unlike the colour it needs a new texture.
  text.pixelSize = 30.0f;
  frame.Draw();
  EXPECT_EQ(frame.renderer.textRenders(), 2u);
}

TEST(SdlTextTexturesTest, ForgetsTheLeastRecentlyDrawnWhenFull) {
  SoftwareFrame frame({200, 60});
  frame.AddText("kept", {0, 0, 200, 60});
  frame.Draw();
  for (std::size_t i = 0; i < engine::SdlTextTextures::kCapacity; ++i) {
    // Replaces the one text's string in place, so each frame draws a single new string.
    frame.list.strings[0] = "text " + std::to_string(i);
    frame.Draw();
  }
  const std::size_t renders = frame.renderer.textRenders();
  // One render for "kept" and one for each string of the loop. The last of them takes the place of
  // "kept", the one drawn longest ago.
  EXPECT_EQ(renders, engine::SdlTextTextures::kCapacity + 1);
  frame.list.strings[0] = "text 1";  // still cached
  frame.Draw();
  EXPECT_EQ(frame.renderer.textRenders(), renders);
  frame.list.strings[0] = "kept";  // pushed out by the 64 after it
  frame.Draw();
  EXPECT_EQ(frame.renderer.textRenders(), renders + 1);
}

TEST(SdlTextTexturesTest, BrokenUtf8IsDrawnWithoutHarm) {
  SoftwareFrame frame({200, 60});
  // The bytes 0xff and 0xfe never occur in UTF-8, and 0xd0 opens a two-byte character that the end
  // cuts off. The letters around them must still be drawn.
  frame.AddText(std::string("ok \xff\xfe ok \xd0", 9), {0, 0, 200, 60});
  frame.Draw();
  EXPECT_GT(frame.CountLit({0, 0, 200, 60}), 20);
}

}  // namespace
