/*
 * Builds draw lists of quads, triangles and text, draws them through the SDL renderer into a
 * software target and checks single pixels, mostly for exact colours. Other tests watch the
 * renderer's counters of pictures and texts made, its log lines, the screenshot it writes and the
 * allocations of a frame. A test fills frame.list, calls Draw and then reads the pixels; Prepare
 * can come first, to make pictures and texts ahead of the frame.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <string>

#include "engine/sdl/SdlRenderer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/SoftwareFrame.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::SoftwareFrame;

const glm::u8vec4 kRed{255, 0, 0, 255};
const glm::u8vec4 kGreen{0, 255, 0, 255};
const glm::u8vec4 kBlue{0, 0, 255, 255};
const glm::u8vec4 kYellow{255, 255, 0, 255};
const glm::u8vec4 kBlack{0, 0, 0, 255};

// quadrants.png: red top left, green top right, blue bottom left, yellow bottom right.
TEST(SdlRendererTest, QuadOfAPictureLandsWhereItsDestSays) {
  SoftwareFrame frame;
  frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {10.0f, 20.0f, 32.0f, 32.0f});
  frame.Draw();
  // The quad covers x 10 to 41 and y 20 to 51, with the colours changing at x = 26 and y = 36. The
  // four black points below lie one pixel outside each edge, so a shift or a size wrong by one
  // pixel shows.
  EXPECT_EQ(frame.Pixel(17, 27), kRed);
  EXPECT_EQ(frame.Pixel(34, 27), kGreen);
  EXPECT_EQ(frame.Pixel(17, 44), kBlue);
  EXPECT_EQ(frame.Pixel(34, 44), kYellow);
  EXPECT_EQ(frame.Pixel(9, 27), kBlack);
  EXPECT_EQ(frame.Pixel(42, 27), kBlack);
  EXPECT_EQ(frame.Pixel(17, 19), kBlack);
  EXPECT_EQ(frame.Pixel(17, 52), kBlack);
  EXPECT_EQ(frame.log.recent().size(), 0u);
}

struct TurnCase : testing_support::NamedCase {
  bool flipX;
  bool flipY;
  // Degrees, clockwise on the screen.
  float angle;
  // What lands in the top left, top right, bottom left and bottom right quarter of dest.
  std::array<glm::u8vec4, 4> quarters;
};

class SdlRendererTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SdlRendererTurnTest, FlipsAndTurnsAboutThePivot) {
  const TurnCase& c = GetParam();
  SoftwareFrame frame;
  {
    // The reference leads into the draw list, so what is set here is what Draw sees. The pivot is
    // left alone and the picture turns about its middle, (32, 32).
    engine::DrawList::Quad& q =
        frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {16, 16, 32, 32});
    q.flipX = c.flipX;
    q.flipY = c.flipY;
    q.angle = c.angle;
  }
  frame.Draw();
  // The quad covers 16 to 47 both ways, which puts the middles of its quarters at 24 and 40.
  EXPECT_EQ(frame.Pixel(24, 24), c.quarters[0]);
  EXPECT_EQ(frame.Pixel(40, 24), c.quarters[1]);
  EXPECT_EQ(frame.Pixel(24, 40), c.quarters[2]);
  EXPECT_EQ(frame.Pixel(40, 40), c.quarters[3]);
}

// The last row fixes the order of the two steps. Flipping first gives green, red, yellow, blue,
// and the clockwise turn then gives yellow, green, blue, red. Turning first would end in red,
// blue, green, yellow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlRendererTurnTest,
    ::testing::Values(
        TurnCase{"AsItIs", false, false, 0.0f, {kRed, kGreen, kBlue, kYellow}},
        TurnCase{"FlipX", true, false, 0.0f, {kGreen, kRed, kYellow, kBlue}},
        TurnCase{"FlipY", false, true, 0.0f, {kBlue, kYellow, kRed, kGreen}},
        TurnCase{"FlipBoth", true, true, 0.0f, {kYellow, kBlue, kGreen, kRed}},
        TurnCase{"QuarterClockwise", false, false, 90.0f, {kBlue, kRed, kYellow, kGreen}},
        TurnCase{"HalfTurn", false, false, 180.0f, {kYellow, kBlue, kGreen, kRed}},
        TurnCase{"FlipXThenQuarter", true, false, 90.0f, {kYellow, kGreen, kBlue, kRed}}),
    testing_support::CaseName{});

TEST(SdlRendererTest, TurnsAboutAPivotOffTheCentre) {
  SoftwareFrame frame;
  engine::DrawList::Quad& q =
      frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {32, 16, 16, 16});
  // Measured from the top left of dest: (32, 16) + (0, 16) = (32, 32) on the screen.
  q.pivot = {0.0f, 16.0f};  // the bottom left corner
  q.angle = 90.0f;
  frame.Draw();
  // Turned clockwise about (32, 32): it now hangs below the pivot, red top right.
  EXPECT_EQ(frame.Pixel(44, 36), kRed);
  // The picture's bottom left corner is the pivot, so blue stays next to it. The point checked
  // below lies where the quad would be without the turn.
  EXPECT_EQ(frame.Pixel(36, 36), kBlue);
  EXPECT_EQ(frame.Pixel(40, 24), kBlack);
}

TEST(SdlRendererTest, SourceRectanglePicksPartOfThePicture) {
  SoftwareFrame frame;
  engine::DrawList::Quad& q =
      frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {8, 8, 40, 40});
  // Given as fractions of the picture: left, top, width and height. This is the bottom right
  // quarter, which is all yellow.
  q.source = {0.5f, 0.5f, 0.5f, 0.5f};
  frame.Draw();
  // Two pixels in from the quad's corner, where the colours of the neighbouring quarters would
  // show first if they bled in.
  EXPECT_EQ(frame.Pixel(10, 10), kYellow);
  EXPECT_EQ(frame.Pixel(28, 28), kYellow);
  EXPECT_EQ(frame.Pixel(46, 46), kYellow);
}

TEST(SdlRendererTest, ColourAndAlphaMultiplyThePicture) {
  SoftwareFrame frame;
  frame.list.background = {0.0f, 0.0f, 1.0f, 1.0f};
  frame.AddQuad(frame.Sprite("white", "sprites/white.png"), {0, 0, 32, 32}).color = {1.0f, 0.5f,
                                                                                     0.0f, 0.5f};
  frame.Draw();
  const glm::u8vec4 p = frame.Pixel(16, 16);
  // At half alpha over blue: red 1.0 * 0.5 = 0.5, green 0.5 * 0.5 = 0.25, blue 0.0 * 0.5 + 1.0 *
  // 0.5 = 0.5. The tolerance covers rounding in the blend.
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.g, 64, 2);
  EXPECT_NEAR(p.b, 127, 2);
  EXPECT_EQ(frame.Pixel(48, 48), kBlue);
}

// The pieces of a sliced sprite meet at fractional pixels.
TEST(SdlRendererTest, QuadsMeetingAtAFractionalEdgeLeaveNoGap) {
  SoftwareFrame frame;
  const engine::Sprite* white = frame.Sprite("white", "sprites/white.png");
  // Ends at 3.6 + 20.8 = 24.4, exactly where the next quad starts.
  frame.AddQuad(white, {3.6f, 0.0f, 20.8f, 64.0f});
  frame.AddQuad(white, {24.4f, 0.0f, 20.8f, 64.0f});
  frame.Draw();
  // The pair reaches from 3.6 to 45.2. The loop keeps clear of the outer edges, which may cover a
  // pixel partly, and crosses the shared edge at 24.4.
  for (int x = 5; x < 44; ++x) EXPECT_EQ(frame.Pixel(x, 32), (glm::u8vec4{255})) << x;
}

// A window resized after the list was built: the frame is stretched over the output.
TEST(SdlRendererTest, FrameBuiltForAnotherSizeFillsTheOutput) {
  SoftwareFrame frame;
  // The output is 64 by 64, so everything is drawn at twice its size and each 16-pixel quarter
  // fills 32 pixels.
  frame.list.targetSize = {32, 32};
  frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {0, 0, 32, 32});
  frame.Draw();
  EXPECT_EQ(frame.Pixel(8, 8), kRed);
  EXPECT_EQ(frame.Pixel(56, 8), kGreen);
  EXPECT_EQ(frame.Pixel(8, 56), kBlue);
  EXPECT_EQ(frame.Pixel(56, 56), kYellow);
}

TEST(SdlRendererTest, ClearsToTheBackgroundEveryFrame) {
  SoftwareFrame frame;
  frame.AddQuad(frame.Sprite("white", "sprites/white.png"), {0, 0, 32, 32});
  frame.Draw();
  // Takes the white quad out of the list; its old place, read below, must then show the new
  // background and nothing of the first frame.
  frame.list.clear();
  frame.list.background = {0.0f, 1.0f, 0.0f, 1.0f};
  frame.Draw();
  EXPECT_EQ(frame.Pixel(16, 16), kGreen);
}

TEST(SdlRendererTest, SvgIsDrawnAtTheSizeOfItsQuad) {
  SoftwareFrame frame({128, 64});
  // The sprite is 40 by 20 and the quad 120 by 60, three times as large. The halves meet at x =
  // 60, so 30 and 90 are their middles and 124 is beside the quad.
  frame.AddQuad(frame.Sprite("halves", "sprites/halves.svg", {40, 20}), {0, 0, 120, 60});
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 30), (glm::u8vec4{0xE8, 0xB2, 0x3A, 255}));
  EXPECT_EQ(frame.Pixel(90, 30), (glm::u8vec4{0x2B, 0x22, 0x33, 255}));
  EXPECT_EQ(frame.Pixel(124, 30), kBlack);
}

// A sliced sprite's middle stretches: its density, not its stretch, says how fine its picture
// must be, so a long wall does not rasterise its art thousands of pixels wide.
TEST(SdlRendererTest, AStretchedPieceTakesItsDensityNotItsStretch) {
  SoftwareFrame frame({128, 64});
  const engine::Sprite* halves = frame.Sprite("halves", "sprites/halves.svg", {40, 20});
  // Drawn at its own size, this makes the picture that the stretched piece should share.
  frame.AddQuad(halves, {0, 0, 40, 20});
  frame.Draw();
  ASSERT_EQ(frame.renderer.picturesMade(), 1u);
  engine::DrawList::Quad& middle = frame.AddQuad(halves, {0, 20, 1000, 20});
  // Half of the sprite's width, 20 units, is spread over 1000 pixels: a stretch of 50.
  middle.source = {0.25f, 0.0f, 0.5f, 1.0f};
  // A density of one asks for the same fineness as the first quad, so the picture already made
  // serves and the count stays at 1.
  middle.density = {1.0f, 1.0f};
  frame.Draw();
  EXPECT_EQ(frame.renderer.picturesMade(), 1u);
  // With no density given the stretch decides, and a second, finer picture is made.
  middle.density = {0.0f, 0.0f};
  frame.Draw();
  EXPECT_EQ(frame.renderer.picturesMade(), 2u);
}

// Given everything first, the frame that shows it makes no picture and renders no text.
TEST(SdlRendererTest, APreparedListIsDrawnWithoutMakingPicturesOrTexts) {
  SoftwareFrame frame({128, 64});
  frame.AddQuad(frame.Sprite("halves", "sprites/halves.svg", {40, 20}), {0, 0, 120, 60});
  frame.AddQuad(frame.Sprite("ball", "sprites/ball.png"), {0, 0, 30, 30});
  frame.AddText("Game over", {0, 0, 128, 64});
  // Makes both pictures, the SVG and the PNG, and the one text without drawing a frame.
  frame.renderer.Prepare(frame.list);
  const std::size_t pictures = frame.renderer.picturesMade();
  const std::size_t texts = frame.renderer.textRenders();
  EXPECT_EQ(pictures, 2u);
  EXPECT_EQ(texts, 1u);
  frame.Draw();
  EXPECT_EQ(frame.renderer.picturesMade(), pictures);
  EXPECT_EQ(frame.renderer.textRenders(), texts);
  // Shows that the frame was really drawn; the counters would also stand still if nothing had
  // been. The point is in the SVG's right half, outside the ball.
  EXPECT_EQ(frame.Pixel(100, 50), (glm::u8vec4{0x2B, 0x22, 0x33, 255}));
}

struct MissingCase : testing_support::NamedCase {
  std::string file;  // "" for a sprite without one; "none" for no sprite at all
  // Text to be found in the one line logged: the sprite's name in quotes where there is a sprite
  // to name.
  std::string logged;
};

class SdlRendererMissingTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(SdlRendererMissingTest, DrawsAMagentaBoxAndLogsOnce) {
  const MissingCase& c = GetParam();
  SoftwareFrame frame;
  // A null sprite and a sprite with an empty file name are separate cases, so "none" is turned
  // into null here.
  const engine::Sprite* sprite = c.file == "none" ? nullptr : frame.Sprite("Дверь", c.file);
  frame.AddQuad(sprite, {0, 0, 64, 64});
  // Several frames, because a line logged for each frame would pass unnoticed with a single Draw.
  for (int i = 0; i < 3; ++i) frame.Draw();
  // This point and the next lie between the arms of the cross, above and to the left of the
  // centre.
  EXPECT_EQ(frame.Pixel(32, 12), (glm::u8vec4{255, 0, 255, 255}));
  EXPECT_EQ(frame.Pixel(12, 32), (glm::u8vec4{255, 0, 255, 255}));
  EXPECT_EQ(frame.Pixel(32, 32), (glm::u8vec4{0x2B, 0x22, 0x33, 255}));  // the cross
  EXPECT_EQ(frame.Pixel(1, 40), (glm::u8vec4{0x2B, 0x22, 0x33, 255}));   // the outline
  EXPECT_EQ(frame.LogLines(c.logged), 1);
  // The line counted above is the only one, so the failure is not reported a second time in other
  // words.
  EXPECT_EQ(frame.log.recent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlRendererMissingTest,
    ::testing::Values(MissingCase{"NoSprite", "none", "a quad without a sprite"},
                      MissingCase{"NoFile", "", "'Дверь'"},
                      MissingCase{"FileNotThere", "sprites/nowhere.png", "'Дверь'"},
                      MissingCase{"FileNotAPicture", "sprites/broken.png", "'Дверь'"},
                      MissingCase{"SvgNotThere", "sprites/nowhere.svg", "'Дверь'"}),
    testing_support::CaseName{});

// The two sprites share a file, so remembering failures by file alone would leave the second one
// unnamed. Drawing twice shows that neither is named again.
TEST(SdlRendererTest, TwoSpritesOfOneMissingFileAreEachNamedOnce) {
  SoftwareFrame frame;
  frame.AddQuad(frame.Sprite("Дверь", "sprites/nowhere.png"), {0, 0, 32, 32});
  frame.AddQuad(frame.Sprite("Унитаз", "sprites/nowhere.png"), {32, 32, 32, 32});
  frame.Draw();
  frame.Draw();
  EXPECT_EQ(frame.LogLines("'Дверь'"), 1);
  EXPECT_EQ(frame.LogLines("'Унитаз'"), 1);
  EXPECT_EQ(frame.Pixel(48, 40), (glm::u8vec4{255, 0, 255, 255}));
}

// Appends one triangle with three vertices of its own. Each count is read before the matching
// push, because the size before a push is the index of the element about to be added.
void AddTriangle(SoftwareFrame& frame, const engine::Sprite* sprite,
                 std::array<engine::DrawList::Vertex, 3> corners) {
  const auto first = static_cast<std::uint32_t>(frame.list.indices.size());
  for (const engine::DrawList::Vertex& v : corners) {
    frame.list.indices.push_back(static_cast<std::uint32_t>(frame.list.vertices.size()));
    frame.list.vertices.push_back(v);
  }
  // The item goes in first, so that triangles.size() is still the position of the record pushed
  // after it.
  frame.list.items.push_back({engine::DrawList::Item::Kind::Triangles,
                              static_cast<std::uint32_t>(frame.list.triangles.size())});
  frame.list.triangles.push_back({sprite, first, 3});
}

TEST(SdlRendererTest, TrianglesWithoutASpriteTakeTheirVertexColours) {
  SoftwareFrame frame;
  const glm::vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
  AddTriangle(frame, nullptr, {{{{0, 0}, green, {}}, {{64, 0}, green, {}}, {{0, 64}, green, {}}}});
  frame.Draw();
  // The long side runs along x + y = 64: (10, 10) is inside the triangle and (54, 54) beyond it.
  EXPECT_EQ(frame.Pixel(10, 10), kGreen);
  EXPECT_EQ(frame.Pixel(54, 54), kBlack);
}

TEST(SdlRendererTest, TrianglesWithASpriteMapItsPicture) {
  SoftwareFrame frame;
  const engine::Sprite* quadrants = frame.Sprite("quadrants", "sprites/quadrants.png");
  const glm::vec4 white{1.0f};
  // Two triangles making a square of the whole picture.
  AddTriangle(frame, quadrants,
              {{{{0, 0}, white, {0, 0}}, {{64, 0}, white, {1, 0}}, {{0, 64}, white, {0, 1}}}});
  // Shares the diagonal from (64, 0) to (0, 64) with the first triangle. The green and blue points
  // checked below lie on it, as 52 + 12 = 64, so a gap along the seam would show there.
  AddTriangle(frame, quadrants,
              {{{{64, 0}, white, {1, 0}}, {{64, 64}, white, {1, 1}}, {{0, 64}, white, {0, 1}}}});
  frame.Draw();
  EXPECT_EQ(frame.Pixel(12, 12), kRed);
  EXPECT_EQ(frame.Pixel(52, 12), kGreen);
  EXPECT_EQ(frame.Pixel(12, 52), kBlue);
  EXPECT_EQ(frame.Pixel(52, 52), kYellow);
}

TEST(SdlRendererTest, TrianglesWithIndicesOutsideTheVerticesDrawNothing) {
  SoftwareFrame frame;
  const glm::vec4 green{0.0f, 1.0f, 0.0f, 1.0f};
  AddTriangle(frame, nullptr, {{{{0, 0}, green, {}}, {{64, 0}, green, {}}, {{0, 64}, green, {}}}});
  // There are three vertices, numbered 0 to 2. One index out of range must drop the whole
  // triangle, leaving the background.
  frame.list.indices[2] = 99;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(10, 10), kBlack);
}

TEST(SdlRendererTest, ScreenshotIsAReadablePngOfTheLastFrame) {
  // Wider than high, so that swapped sides or a wrong row length would show in the file.
  SoftwareFrame frame({48, 32});
  frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {0, 0, 32, 32});
  frame.Draw();
  testing_support::TempDir dir;
  const std::filesystem::path png = dir / "shot.png";
  ASSERT_TRUE(frame.renderer.SaveScreenshot(png));
  int w = 0;
  int h = 0;
  int channels = 0;
  // The last argument asks for four bytes a pixel whatever the file holds; channels receives the
  // file's own count.
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 32);
  // Rows follow each other from the top without padding, so pixel (x, y) starts at byte (y * w +
  // x) * 4.
  auto at = [&](int x, int y) {
    const unsigned char* p = pixels + (y * w + x) * 4;
    return glm::u8vec4{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(8, 8), kRed);
  EXPECT_EQ(at(24, 24), kYellow);
  EXPECT_EQ(at(40, 8), kBlack);
  stbi_image_free(pixels);
}

TEST(SdlRendererTest, ScreenshotIntoAMissingFolderFailsWithALogLine) {
  SoftwareFrame frame;
  frame.Draw();
  // A folder that does not exist gives false and one log line with the path, not a crash or a
  // silent loss.
  EXPECT_FALSE(frame.renderer.SaveScreenshot("/nonexistent-folder/shot.png"));
  EXPECT_EQ(frame.LogLines("/nonexistent-folder/shot.png"), 1);
}

}  // namespace

namespace {

// Colourful stripes under the look the game takes when it is lost.
TEST(SdlRendererTest, GameOverLookIsDrainedDarkAtTheEdgesAndGrainy) {
  SoftwareFrame frame({320, 180});
  const engine::Sprite* white = frame.Sprite("white", "sprites/white.png");
  const glm::vec4 colours[4] = {{0.95f, 0.89f, 0.76f, 1.0f},
                                {0.91f, 0.70f, 0.23f, 1.0f},
                                {0.73f, 0.52f, 0.35f, 1.0f},
                                {0.79f, 0.83f, 0.86f, 1.0f}};
  for (int i = 0; i < 4; ++i) frame.AddQuad(white, {i * 80.0f, 0, 80, 180}).color = colours[i];
  // Strong colours over the pale stripes, so that colour left behind by the draining is easy to
  // catch.
  frame.AddQuad(frame.Sprite("quadrants", "sprites/quadrants.png"), {20, 60, 50, 50});
  frame.list.effects.saturation = -100.0f;
  frame.list.effects.vignette = 0.5f;
  frame.list.effects.grain = 0.5f;
  frame.list.effects.time = 3.0;
  frame.Draw();
  const std::vector<std::uint8_t> rgba = frame.target.Rgba();
  long centre = 0;
  long corners = 0;
  int speckles = 0;
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::uint8_t* p = &rgba[(y * 320 + x) * 4];
      ASSERT_EQ(p[0], p[1]) << x << "," << y;
      ASSERT_EQ(p[1], p[2]) << x << "," << y;
      // p[-4] is the red byte of the pixel to the left; x > 0 keeps it within the same row and the
      // buffer.
      if (x > 0 && std::abs(p[0] - p[-4]) > 12) ++speckles;
      // 79 columns by 49 rows make 3871 pixels, the four corners together 80 by 50, 4000. The
      // plain sums can therefore be compared without dividing by the counts.
      const bool inCentre = std::abs(x - 160) < 40 && std::abs(y - 90) < 25;
      const bool inCorner = (x < 40 || x >= 280) && (y < 25 || y >= 155);
      if (inCentre) centre += p[0];
      if (inCorner) corners += p[0];
    }
  }
  EXPECT_LT(corners, centre * 6 / 10);  // the corners hold as many pixels as the centre
  // A quarter of the 57600 pixels. The stripe edges alone give a few jumps in each row, far fewer
  // than the 80 a row needed here.
  EXPECT_GT(speckles, 320 * 180 / 4);
}

}  // namespace

namespace {

// The effects of a game over start on a frame of their own; made ready with the scene, that
// frame allocates nothing.
TEST(SdlRendererTest, AfterPreparingTheFirstFrameWithEveryEffectAllocatesNothing) {
  // Where allocations cannot be counted the test could show nothing, so it is skipped.
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "a sanitizer counts";
  SoftwareFrame frame({160, 90});
  frame.AddQuad(frame.Sprite("halves", "sprites/halves.svg", {40, 20}), {0, 0, 80, 40});
  frame.AddText("Game over", {0, 40, 160, 50});
  frame.renderer.Prepare(frame.list);
  // Set after Prepare, which therefore has to make ready what the effects need without seeing them
  // in the list. The values are matched to the fields by position.
  frame.list.effects = {-100.0f, -35.0f, 0.0f, 0.45f, 0.5f, 4.0f, 1.0};
  // Made just before Draw, so that building the list and preparing it are not counted.
  const testing_support::AllocationCount count;
  frame.Draw();
  EXPECT_EQ(count.allocations(), 0u);
}

TEST(SdlRendererTest, SteadyFrameWithEverythingAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "a sanitizer counts";
  SoftwareFrame frame({160, 90});
  frame.AddQuad(frame.Sprite("halves", "sprites/halves.svg", {40, 20}), {0, 0, 80, 40});
  frame.AddQuad(frame.Sprite("ball", "sprites/ball.png"), {80, 0, 40, 40}).angle = 20.0f;
  // Without a sprite this draws the magenta box. Its log line belongs to the first frame and must
  // not come again in the counted one.
  frame.AddQuad(nullptr, {120, 0, 20, 20});
  AddTriangle(frame, nullptr,
              {{{{0, 90}, glm::vec4(1.0f), {}},
                {{40, 50}, glm::vec4(1.0f), {}},
                {{80, 90}, glm::vec4(1.0f), {}}}});
  // Cyrillic and Japanese in one text, which takes both faces of the font chain.
  frame.AddText("Беги! 急げ!", {0, 40, 160, 50});
  frame.list.effects = {-50.0f, 20.0f, 10.0f, 0.4f, 0.3f, 1.0f, 0.0};
  // Two uncounted frames let pictures, texts and buffers be made and reach their size.
  frame.Draw();
  frame.Draw();
  // A new time changes the grain, so the counted frame does fresh work and is no mere repeat of
  // the last one.
  frame.list.effects.time = 2.0;
  const testing_support::AllocationCount count;
  frame.Draw();
  EXPECT_EQ(count.allocations(), 0u);
}

}  // namespace
