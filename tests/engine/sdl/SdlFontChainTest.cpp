#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Log.h"
#include "engine/sdl/SdlFontChain.h"
#include "engine/sdl/SdlSoftwareTarget.h"
#include "engine/sdl/SdlTextTextures.h"
#include "tests/support/SoftwareFrame.h"
#include "tests/support/TempDir.h"

namespace {

TEST(SdlFontChainTest, LatinAndCyrillicGoToTheFirstFaceAndCjkToTheSecond) {
  engine::Log log;
  engine::SdlFontChain fonts(log, engine::SdlFontChain::Folders(GUTRUN_CONTENT_DIR));
  ASSERT_EQ(fonts.faceCount(), 2u) << (log.recent().empty() ? "" : log.recent().back());
  EXPECT_EQ(fonts.FaceFor(U'G'), 0u);
  EXPECT_EQ(fonts.FaceFor(U'Ж'), 0u);
  EXPECT_EQ(fonts.FaceFor(U'ト'), 1u);  // katakana
  EXPECT_EQ(fonts.FaceFor(U'急'), 1u);  // a kanji
  EXPECT_EQ(fonts.FaceFor(U'화'), 1u);  // hangul
  EXPECT_NE(fonts.Font(1, 20), nullptr);
  EXPECT_EQ(fonts.Font(1, 20), fonts.Font(1, 20));
  EXPECT_NE(fonts.Font(1, 20), fonts.Font(1, 21));
  EXPECT_EQ(fonts.Font(2, 20), nullptr);
}

}  // namespace

namespace {

TEST(SdlFontChainTest, WithoutAnyFontTextIsSkippedWithOneLogLine) {
  testing_support::HeadlessSdl pinned;
  testing_support::TempDir empty;
  engine::Log log;
  engine::SdlFontChain fonts(log, {empty.path()});
  EXPECT_TRUE(fonts.empty());
  ASSERT_EQ(log.recent().size(), 1u);
  EXPECT_NE(log.recent()[0].find("no font"), std::string::npos) << log.recent()[0];
  engine::SdlSoftwareTarget target({64, 32});
  engine::SdlTextTextures texts(target.renderer(), fonts);
  engine::DrawList::Text item;
  item.box = {0, 0, 64, 32};
  texts.Draw("Пауза", item);
  EXPECT_EQ(texts.renders(), 0u);
  EXPECT_EQ(target.Pixel(32, 16), (glm::u8vec4{0, 0, 0, 0}));
  EXPECT_EQ(log.recent().size(), 1u);
}

TEST(SdlFontChainTest, WithoutTheCjkFontLatinStillDrawsAndTheGapIsLogged) {
  testing_support::TempDir folder;
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             folder / "DejaVuSans-Bold.ttf");
  engine::Log log;
  engine::SdlFontChain fonts(log, {folder.path()});
  EXPECT_EQ(fonts.faceCount(), 1u);
  EXPECT_EQ(fonts.FaceFor(U'ト'), 0u);
  ASSERT_EQ(log.recent().size(), 1u);
  EXPECT_NE(log.recent()[0].find("wqy-microhei.ttc is not there"), std::string::npos)
      << log.recent()[0];
}

}  // namespace
