// The SDL backend's window on SDL's dummy video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/io/Log.h"
#include "engine/sdl/SdlPlatform.h"

namespace {

// A phone is asked for the sideways orientations only: held upright the game gets a 4:3 band.
TEST(SdlPlatformTest, TheWindowAsksForLandscape) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Log log;
  engine::SdlPlatform platform(log, GUTRUN_CONTENT_DIR, "/nonexistent");
  SDL_ResetHint(SDL_HINT_ORIENTATIONS);
  ASSERT_TRUE(platform.Open({})) << platform.error();
  const char* orientations = SDL_GetHint(SDL_HINT_ORIENTATIONS);
  ASSERT_NE(orientations, nullptr);
  EXPECT_EQ(std::string(orientations), "LandscapeLeft LandscapeRight");
  platform.Close();
}

}  // namespace
