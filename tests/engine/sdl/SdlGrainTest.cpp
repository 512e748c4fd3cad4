/*
 * Renders an even grey frame with a given grain strength and time, and compares the raw RGBA bytes
 * of two such frames. On a flat background a changed byte can come from the grain alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/SdlGrain.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using testing_support::SoftwareFrame;

std::vector<std::uint8_t> GreyFrameWithGrain(double time, float grain) {
  SoftwareFrame frame({96, 64});
  frame.list.background = {0.5f, 0.5f, 0.5f, 1.0f};
  frame.list.effects.grain = grain;
  frame.list.effects.time = time;
  frame.Draw();
  return frame.target.Rgba();
}

// Counts differing bytes, not pixels; b must be at least as long as a.
int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  int differ = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
  return differ;
}

TEST(SdlGrainTest, SpeckleLightensAndDarkensPixelsAlike) {
  const std::vector<std::uint8_t> plain = GreyFrameWithGrain(0.0, 0.0f);
  const std::vector<std::uint8_t> grainy = GreyFrameWithGrain(0.0, 0.5f);
  int lighter = 0;
  int darker = 0;
  for (std::size_t i = 0; i < grainy.size(); i += 4) {
    // Bytes widen to int before the addition, so 253 + 4 is 257 and does not wrap.
    lighter += grainy[i] > plain[i] + 4;
    darker += grainy[i] + 4 < plain[i];
    EXPECT_EQ(grainy[i], grainy[i + 1]);  // grain has no colour of its own
  }
  const int pixels = static_cast<int>(grainy.size() / 4);
  EXPECT_GT(lighter, pixels / 4);
  EXPECT_GT(darker, pixels / 4);
}

TEST(SdlGrainTest, ChangesWithTimeAndRepeatsAtTheSameTime) {
  const std::vector<std::uint8_t> first = GreyFrameWithGrain(1.0, 0.5f);
  EXPECT_EQ(Differences(first, GreyFrameWithGrain(1.0, 0.5f)), 0);
  // The frame has 6144 pixels. Grain changes red, green and blue together, so 6144 differing bytes
  // mean about 2048 changed pixels.
  EXPECT_GT(Differences(first, GreyFrameWithGrain(1.1, 0.5f)), static_cast<int>(first.size() / 4));
}

}  // namespace
