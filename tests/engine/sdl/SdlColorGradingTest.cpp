/*
 * Draws the same four flat stripes through a software frame with one grading effect set, then
 * reads single pixels back and compares their channels. The identity check asks the grading for
 * its matrix directly and draws nothing. Effects are set on the frame's list before Draw, and
 * Pixel is read after it.
 */
#include <gtest/gtest.h>

#include "engine/sdl/SdlColorGrading.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using testing_support::SoftwareFrame;

// Four flat colours side by side, the full width of the frame.
void DrawStripes(SoftwareFrame& frame) {
  // Each stripe is 16 pixels wide, so x = 8, 24, 40 and 56 are the middles of red, green, blue and
  // grey.
  const engine::Sprite* white = frame.Sprite("white", "sprites/white.png");
  const glm::vec4 colours[4] = {{0.9f, 0.2f, 0.1f, 1.0f},
                                {0.1f, 0.8f, 0.3f, 1.0f},
                                {0.2f, 0.3f, 0.9f, 1.0f},
                                {0.5f, 0.5f, 0.5f, 1.0f}};
  for (int i = 0; i < 4; ++i) frame.AddQuad(white, {i * 16.0f, 0, 16, 64}).color = colours[i];
}

TEST(SdlColorGradingTest, NeutralValuesAreTheIdentity) {
  // The diagonal of 256 stands for a factor of one, in whole numbers, so neutral settings must
  // give exactly these nine values.
  EXPECT_EQ(engine::SdlColorGrading::For(0, 0, 0),
            (engine::SdlColorGrading::Matrix{256, 0, 0, 0, 256, 0, 0, 0, 256}));
}

TEST(SdlColorGradingTest, NoSaturationLeavesOnlyGreys) {
  SoftwareFrame frame;
  DrawStripes(frame);
  frame.list.effects.saturation = -100.0f;
  frame.Draw();
  for (int x = 0; x < 64; x += 4) {
    const glm::u8vec4 p = frame.Pixel(x, 32);
    EXPECT_EQ(p.r, p.g) << x;
    EXPECT_EQ(p.g, p.b) << x;
  }
  // Brightness is kept: the green stripe stays lighter than the blue one.
  EXPECT_GT(frame.Pixel(24, 32).r, frame.Pixel(40, 32).r + 60);
  // Grey 0.5 is 127.5 as a byte; the tolerance of 1 accepts rounding either way.
  EXPECT_NEAR(frame.Pixel(56, 32).r, 128, 1);
}

TEST(SdlColorGradingTest, MoreSaturationSpreadsTheChannels) {
  SoftwareFrame plain;
  DrawStripes(plain);
  plain.Draw();
  SoftwareFrame vivid;
  DrawStripes(vivid);
  vivid.list.effects.saturation = 60.0f;
  vivid.Draw();
  const glm::u8vec4 a = plain.Pixel(8, 32);
  const glm::u8vec4 b = vivid.Pixel(8, 32);
  EXPECT_GT(b.r - b.g, a.r - a.g);
}

TEST(SdlColorGradingTest, TemperatureWarmsAndTintTurnsMagenta) {
  SoftwareFrame warm;
  DrawStripes(warm);
  warm.list.effects.temperature = 100.0f;
  warm.Draw();
  // The grey stripe starts with equal channels near 128, so a difference between them comes from
  // the grading.
  const glm::u8vec4 grey = warm.Pixel(56, 32);
  EXPECT_GT(grey.r, 140);
  EXPECT_LT(grey.b, 115);
  SoftwareFrame cool;
  DrawStripes(cool);
  cool.list.effects.temperature = -100.0f;
  cool.Draw();
  EXPECT_GT(cool.Pixel(56, 32).b, cool.Pixel(56, 32).r + 40);
  SoftwareFrame magenta;
  DrawStripes(magenta);
  magenta.list.effects.tint = 100.0f;
  magenta.Draw();
  const glm::u8vec4 m = magenta.Pixel(56, 32);
  EXPECT_GT(m.r, m.g + 30);
  EXPECT_GT(m.b, m.g + 30);
}

}  // namespace
