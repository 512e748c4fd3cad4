/*
 * Checks by pixel brightness that the vignette darkens a white frame from the centre outwards, and
 * more so at a higher intensity.
 */
#include <gtest/gtest.h>

#include "engine/sdl/SdlVignette.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using testing_support::SoftwareFrame;

int Brightness(glm::u8vec4 p) {
  return p.r + p.g + p.b;
}

TEST(SdlVignetteTest, DarkensTheCornersMoreThanTheCentre) {
  SoftwareFrame frame({160, 90});
  frame.list.background = glm::vec4{1.0f};
  frame.list.effects.vignette = 0.5f;
  frame.Draw();
  const int centre = Brightness(frame.Pixel(80, 45));
  // White sums to 765, so the centre may lose no more than 15.
  EXPECT_GE(centre, 3 * 250);
  for (glm::ivec2 corner :
       {glm::ivec2{1, 1}, glm::ivec2{158, 1}, glm::ivec2{1, 88}, glm::ivec2{158, 88}}) {
    EXPECT_LT(Brightness(frame.Pixel(corner.x, corner.y)), centre / 2) << corner.x << corner.y;
  }
  // Halfway out from the centre sits between the two.
  const int halfway = Brightness(frame.Pixel(120, 67));
  // (120, 67) is 40 right of and 22 below the centre, on the way to the corner at (158, 88).
  EXPECT_LT(halfway, centre);
  EXPECT_GT(halfway, Brightness(frame.Pixel(158, 88)));
}

TEST(SdlVignetteTest, StrongerIntensityIsDarker) {
  SoftwareFrame soft({160, 90});
  soft.list.background = glm::vec4{1.0f};
  soft.list.effects.vignette = 0.2f;
  soft.Draw();
  SoftwareFrame strong({160, 90});
  strong.list.background = glm::vec4{1.0f};
  strong.list.effects.vignette = 0.6f;
  strong.Draw();
  // The frames differ in intensity only, so one pixel near a corner is enough to compare.
  EXPECT_LT(Brightness(strong.Pixel(4, 4)), Brightness(soft.Pixel(4, 4)));
}

}  // namespace
