/*
 * Exercises the picture cache that sprite draws take their textures from. A draw calls For with a
 * sprite and the pixel size it needs; an SVG is rasterised at the next power of 1.25 and kept
 * until a need outgrows it, while a PNG stays at its own size. Want notes needs ahead of time and
 * MakeWanted then makes the pictures, for an SVG one step larger than asked. The fixture gives a
 * test its own cache and log, so the order of calls decides which picture is already there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/Log.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlSoftwareTarget.h"
#include "engine/sdl/SdlSpriteTextures.h"
#include "tests/support/CaseName.h"
#include "tests/support/SoftwareFrame.h"

namespace {

using engine::SdlSpriteTextures;

struct BucketCase : testing_support::NamedCase {
  float scale;
  float bucket;
};

class SdlSpriteBucketTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(SdlSpriteBucketTest, RoundsUpToTheNextStepOfAQuarter) {
  EXPECT_NEAR(SdlSpriteTextures::Bucket(GetParam().scale), GetParam().bucket, 1e-4f);
}

// 1.25^3 is 1.953, so 2.0 goes up to 1.25^4 = 2.4414; 0.5 lies between 1.25^-4 = 0.4096 and
// 1.25^-3 = 0.512. A scale already on a step stays there, and zero or NaN gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SdlSpriteBucketTest,
    ::testing::Values(BucketCase{"One", 1.0f, 1.0f}, BucketCase{"JustOverOne", 1.01f, 1.25f},
                      BucketCase{"OnAStep", 1.5625f, 1.5625f},
                      BucketCase{"Twice", 2.0f, 2.44140625f}, BucketCase{"Half", 0.5f, 0.512f},
                      BucketCase{"Zero", 0.0f, 1.0f}, BucketCase{"NotANumber", NAN, 1.0f}),
    testing_support::CaseName{});

class SdlSpriteTexturesTest : public ::testing::Test {
 protected:
  // A size left out is zero, which makes an SVG use the size in its own file.
  engine::Sprite Named(const std::string& name, const std::string& file, glm::ivec2 size = {}) {
    engine::Sprite s;
    s.name = name;
    s.file = file;
    s.size = size;
    return s;
  }

  // Members are built in this order and destroyed in reverse: the cache needs the renderer and the
  // log, so it comes last and goes first.
  testing_support::HeadlessSdl pinned;
  engine::SdlSoftwareTarget target{{16, 16}};
  engine::Log log;
  SdlSpriteTextures textures{target.renderer(), log, GUTRUN_FIXTURES_DIR};
};

TEST_F(SdlSpriteTexturesTest, SvgIsRasterisedAgainOnlyWhenANeedOutgrowsItsStep) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg", {40, 20});
  const auto first = textures.For(&halves, {40, 20});
  EXPECT_EQ(first.size, glm::vec2(40, 20));
  // 2.5 times its size: the step above is 1.25^5 = 3.05.
  const auto grown = textures.For(&halves, {100, 50});
  EXPECT_EQ(grown.size, glm::vec2(122, 61));
  EXPECT_EQ(textures.For(&halves, {120, 60}).texture, grown.texture);
  EXPECT_EQ(textures.For(&halves, {40, 20}).texture, grown.texture);  // smaller keeps the big one
  // A window made bigger: the next need past the step gets a finer picture, 1.25^6 = 3.81 its
  // size (SDL_image keeps the aspect of 153 x 76 by the smaller scale).
  EXPECT_EQ(textures.For(&halves, {130, 65}).size, glm::vec2(152, 76));
  EXPECT_TRUE(log.recent().empty());
}

// Made at once, a step above the largest need: 2.5 times its size steps to 1.25^5 = 3.05,
// and one more step makes 3.81 (152 x 76, as SDL_image keeps the aspect).
TEST_F(SdlSpriteTexturesTest, WantedSvgIsMadeAtOnceAStepAboveItsLargestNeed) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg", {40, 20});
  // Want just notes the need; of the two, the larger, 2.5 times, sets the scale.
  textures.Want(&halves, {40, 20});
  textures.Want(&halves, {100, 50});
  EXPECT_EQ(textures.pictures(), 0u);
  textures.MakeWanted();
  EXPECT_EQ(textures.pictures(), 1u);
  const auto made = textures.For(&halves, {100, 50});
  EXPECT_EQ(made.size, glm::vec2(152, 76));
  // A zoom up to the spare step draws with the same picture.
  EXPECT_EQ(textures.For(&halves, {150, 75}).texture, made.texture);
  EXPECT_EQ(textures.pictures(), 1u);
  textures.MakeWanted();  // nothing wanted: nothing made
  EXPECT_EQ(textures.pictures(), 1u);
}

// The spare step covers any zoom up to one step, whichever step the need was on.
TEST_F(SdlSpriteTexturesTest, AZoomOfUpToOneStepDrawsWithTheWantedPicture) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg", {40, 20});
  // From 40 * 1.25^-8, about 7 pixels wide, to 40 * 1.25^12, about 582, so the spare step stays
  // under the 4096 limit.
  for (int step = -8; step <= 12; ++step) {
    SCOPED_TRACE(step);
    const glm::vec2 need = glm::vec2(40.0f, 20.0f) * std::pow(1.25f, static_cast<float>(step));
    textures.Want(&halves, need);
    textures.MakeWanted();
    const std::size_t made = textures.pictures();
    // At step 0 the picture is 50 x 25 and the zoom of 1.25 asks for just that; rounding must not
    // tip it into the next step.
    for (const float zoom : {1.0f, 1.1f, 1.2f, 1.25f}) textures.For(&halves, need * zoom);
    EXPECT_EQ(textures.pictures(), made);
  }
}

// A window made smaller wants less: the picture follows it down, which a draw never does.
TEST_F(SdlSpriteTexturesTest, AWantSmallerThanThePictureMakesItSmaller) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg", {40, 20});
  // 4 times its size steps to 1.25^7 = 4.77, or 191 x 95, which the aspect brings down to 190 x
  // 95.
  EXPECT_EQ(textures.For(&halves, {160, 80}).size, glm::vec2(190, 95));
  textures.Want(&halves, {40, 20});
  textures.MakeWanted();
  // A need of 1 plus the spare step is 1.25, hence 50 x 25.
  EXPECT_EQ(textures.For(&halves, {40, 20}).size, glm::vec2(50, 25));
}

TEST_F(SdlSpriteTexturesTest, WantingLoadsPngsAndLeavesMissingPicturesToTheDraw) {
  const engine::Sprite ball = Named("ball", "sprites/ball.png");
  const engine::Sprite gone = Named("gone", "sprites/nowhere.svg", {10, 10});
  textures.Want(&ball, {64, 64});
  textures.Want(&gone, {10, 10});
  textures.Want(nullptr, {10, 10});
  textures.MakeWanted();
  // A missing file is not reported while preparing; the log entry comes when For is asked for it.
  EXPECT_TRUE(log.recent().empty());
  const std::size_t made = textures.pictures();
  EXPECT_EQ(textures.For(&ball, {64, 64}).size, glm::vec2(64, 64));
  EXPECT_EQ(textures.pictures(), made);
  EXPECT_TRUE(textures.For(&gone, {10, 10}).missing);
  EXPECT_EQ(log.recent().size(), 1u);
}

TEST_F(SdlSpriteTexturesTest, SvgIsNeverRasterisedPastTheLargestTexture) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg", {40, 20});
  // The need is 2500 times its size; the longer side is held at 4096 and the shorter follows the
  // aspect.
  EXPECT_EQ(textures.For(&halves, {100000, 50000}).size, glm::vec2(4096, 2048));
}

TEST_F(SdlSpriteTexturesTest, SvgWithoutASizeTakesItsOwn) {
  const engine::Sprite halves = Named("halves", "sprites/halves.svg");
  EXPECT_EQ(textures.For(&halves, {40, 20}).size, glm::vec2(40, 20));
  // Twice 40 x 20 steps to 2.4414: 97.7 x 48.8, rounded to 98 x 49.
  EXPECT_EQ(textures.For(&halves, {80, 40}).size, glm::vec2(98, 49));
}

TEST_F(SdlSpriteTexturesTest, PngKeepsItsOwnSizeAndSpritesOfOneFileShareIt) {
  const engine::Sprite a = Named("a", "sprites/quadrants.png");
  const engine::Sprite b = Named("b", "sprites/quadrants.png");
  // A PNG is not scaled to the need, and its texture goes by file, not by sprite name.
  const auto picture = textures.For(&a, {500, 500});
  EXPECT_EQ(picture.size, glm::vec2(16, 16));
  EXPECT_FALSE(picture.missing);
  EXPECT_EQ(textures.For(&b, {16, 16}).texture, picture.texture);
}

TEST_F(SdlSpriteTexturesTest, MissingPicturesShareTheMissingArtBox) {
  const engine::Sprite a = Named("a", "sprites/nowhere.svg", {10, 10});
  const engine::Sprite b = Named("b", "sprites/broken.png");
  const auto first = textures.For(&a, {10, 10});
  EXPECT_TRUE(first.missing);
  EXPECT_NE(first.texture, nullptr);
  EXPECT_EQ(textures.For(&b, {10, 10}).texture, first.texture);
  EXPECT_EQ(textures.For(nullptr, {10, 10}).texture, first.texture);
  // One entry for each failed picture, the null sprite included.
  ASSERT_EQ(log.recent().size(), 3u);
  EXPECT_NE(log.recent()[0].find("sprites/nowhere.svg"), std::string::npos) << log.recent()[0];
}

}  // namespace
