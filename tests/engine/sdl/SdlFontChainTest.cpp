/*
 * Checks which font face serves a character and that fonts are kept per face and size.
 */
#include <gtest/gtest.h>

#include "engine/io/Log.h"
#include "engine/sdl/SdlFontChain.h"

namespace {

TEST(SdlFontChainTest, LatinAndCyrillicGoToTheFirstFaceAndCjkToTheSecond) {
  engine::Log log;
  engine::SdlFontChain fonts(log, GUTRUN_CONTENT_DIR);
  // Stops here if a face failed to load, showing the newest log line.
  ASSERT_EQ(fonts.faceCount(), 2u) << (log.recent().empty() ? "" : log.recent().back());
  EXPECT_EQ(fonts.FaceFor(U'G'), 0u);
  EXPECT_EQ(fonts.FaceFor(U'Ж'), 0u);
  EXPECT_EQ(fonts.FaceFor(U'ト'), 1u);  // katakana
  EXPECT_EQ(fonts.FaceFor(U'急'), 1u);  // a kanji
  EXPECT_EQ(fonts.FaceFor(U'화'), 1u);  // hangul
  EXPECT_NE(fonts.Font(1, 20), nullptr);
  EXPECT_EQ(fonts.Font(1, 20), fonts.Font(1, 20));
  EXPECT_NE(fonts.Font(1, 20), fonts.Font(1, 21));
  // Faces are numbered from 0, so 2 is past the end.
  EXPECT_EQ(fonts.Font(2, 20), nullptr);
}

}  // namespace
