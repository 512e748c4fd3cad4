#include <gtest/gtest.h>

#include "engine/sdl/SdlBloom.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using testing_support::SoftwareFrame;

void BrightSquare(SoftwareFrame& frame, float bloom) {
  frame.list.background = {0.1f, 0.1f, 0.1f, 1.0f};
  frame.AddQuad(frame.Sprite("white", "sprites/white.png"), {48, 48, 32, 32});
  frame.AddQuad(frame.Sprite("white", "sprites/white.png"), {8, 8, 16, 16}).color = {0.4f, 0.4f,
                                                                                     0.4f, 1.0f};
  frame.list.effects.bloom = bloom;
  frame.Draw();
}

TEST(SdlBloomTest, BrightPartsGlowIntoTheirSurroundings) {
  SoftwareFrame plain({128, 128});
  BrightSquare(plain, 0.0f);
  SoftwareFrame glowing({128, 128});
  BrightSquare(glowing, 2.0f);
  EXPECT_GT(glowing.Pixel(44, 64).r, plain.Pixel(44, 64).r + 10);
  EXPECT_GT(glowing.Pixel(84, 64).r, plain.Pixel(84, 64).r + 10);
  // A dim patch does not glow, and far away nothing changes.
  EXPECT_EQ(glowing.Pixel(26, 16), plain.Pixel(26, 16));
  EXPECT_EQ(glowing.Pixel(120, 8), plain.Pixel(120, 8));
}

}  // namespace
