#include <gtest/gtest.h>

#include <string>

#include "engine/sdl/SdlBloom.h"
#include "tests/support/CaseName.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using engine::SdlBloom;
using testing_support::SoftwareFrame;

constexpr glm::ivec2 kSize{128, 128};

// A square of `square` colour on `background`, drawn with the given bloom.
void Square(SoftwareFrame& frame, glm::vec4 background, glm::vec4 square, float bloom) {
  frame.list.background = background;
  frame.AddQuad(frame.Sprite("white", "sprites/white.png"), {48, 48, 32, 32}).color = square;
  frame.list.effects.bloom = bloom;
  frame.Draw();
}

TEST(SdlBloomTest, BrightPartsGlowIntoTheirSurroundings) {
  const glm::vec4 dark{0.1f, 0.1f, 0.1f, 1.0f};
  const glm::vec4 white{1.0f};
  SoftwareFrame plain(kSize);
  Square(plain, dark, white, 0.0f);
  SoftwareFrame glowing(kSize);
  Square(glowing, dark, white, 4.0f);
  EXPECT_GT(glowing.Pixel(44, 64).r, plain.Pixel(44, 64).r + 10);
  EXPECT_GT(glowing.Pixel(84, 64).r, plain.Pixel(84, 64).r + 10);
  // Far away nothing changes.
  EXPECT_EQ(glowing.Pixel(120, 8), plain.Pixel(120, 8));
}

// However strong the bloom, the glow adds no more than the white's brightness above the
// threshold: a modest halo, never a wash over the picture.
TEST(SdlBloomTest, TheGlowAddsAtMostTheBrightnessAboveTheThreshold) {
  const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  const glm::vec4 white{1.0f};
  SoftwareFrame plain(kSize);
  Square(plain, grey, white, 0.0f);
  SoftwareFrame glowing(kSize);
  Square(glowing, grey, white, 100.0f);
  int raised = 0;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      const int before = plain.Pixel(x, y).g;
      const int after = glowing.Pixel(x, y).g;
      ASSERT_LE(after, before + SdlBloom::kMaxGlow + 1) << "at " << x << ", " << y;
      raised += after > before + 10;
    }
  }
  EXPECT_GT(raised, 100);
}

struct DimCase : testing_support::NamedCase {
  glm::vec4 background;
  glm::vec4 square;
};

class SdlBloomDim : public ::testing::TestWithParam<DimCase> {};

// Light and strongly coloured parts below the threshold are left exactly as drawn.
TEST_P(SdlBloomDim, IsLeftAsDrawnAtFullIntensity) {
  const DimCase& c = GetParam();
  SoftwareFrame plain(kSize);
  Square(plain, c.background, c.square, 0.0f);
  SoftwareFrame bloomed(kSize);
  Square(bloomed, c.background, c.square, 4.0f);
  EXPECT_EQ(bloomed.target.Rgba(), plain.target.Rgba());
}

INSTANTIATE_TEST_SUITE_P(
    SdlBloomTest, SdlBloomDim,
    ::testing::Values(DimCase{"LightGrey", {0.78f, 0.78f, 0.78f, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}},
                      DimCase{"Yellow", {0.1f, 0.1f, 0.1f, 1.0f}, {1.0f, 0.78f, 0.0f, 1.0f}},
                      DimCase{"PureRed", {0.2f, 0.2f, 0.3f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
                      DimCase{"Black", {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<DimCase>& info) { return info.param.name; });

}  // namespace
