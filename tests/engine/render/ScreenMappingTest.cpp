#include <gtest/gtest.h>

#include <string>

#include "engine/render/ScreenMapping.h"
#include "tests/support/CaseName.h"

namespace {

using engine::ScreenMapping;

struct MappingCase : testing_support::NamedCase {
  glm::ivec2 target;
  glm::vec4 picture;      // where it lies on the target, x, y, w, h
  glm::vec2 pointerSize;  // the pointer's screen
};

class ScreenMappingTest : public ::testing::TestWithParam<MappingCase> {};

// From 4:3 on the picture fills the target and the pointer's screen widens with it; narrower
// targets show a 4:3 band across their middle. The pointer's corners land on the picture's.
TEST_P(ScreenMappingTest, ThePictureFillsTheTargetOrA4By3Band) {
  const MappingCase& c = GetParam();
  const ScreenMapping m = ScreenMapping::For(c.target);
  EXPECT_EQ(m.picture, c.picture);
  EXPECT_NEAR(m.pointerScreen().x, c.pointerSize.x, 0.5f);
  EXPECT_FLOAT_EQ(m.pointerScreen().y, c.pointerSize.y);
  // Pointer (0, 0) is the bottom left, y up; target pixels run down from the top left.
  const glm::vec2 topLeft = m.ToTarget({0, 540});
  const glm::vec2 bottomRight = m.ToTarget({m.pointerScreen().x, 0});
  EXPECT_NEAR(topLeft.x, c.picture.x, 1e-3f);
  EXPECT_NEAR(topLeft.y, c.picture.y, 1e-3f);
  EXPECT_NEAR(bottomRight.x, c.picture.x + c.picture.z, 1e-2f);
  EXPECT_NEAR(bottomRight.y, c.picture.y + c.picture.w, 1e-2f);
  for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(480, 270), glm::vec2(123.5f, 77.25f)}) {
    const glm::vec2 back = m.ToReference(m.ToTarget(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ScreenMappingTest,
    ::testing::Values(MappingCase{"Reference", {960, 540}, {0, 0, 960, 540}, {960, 540}},
                      MappingCase{"Exact16By9", {1920, 1080}, {0, 0, 1920, 1080}, {960, 540}},
                      MappingCase{"Tablet4By3", {1024, 768}, {0, 0, 1024, 768}, {720, 540}},
                      MappingCase{"Wide21By9", {2520, 1080}, {0, 0, 2520, 1080}, {1260, 540}},
                      MappingCase{
                          "Phone19Point5By9", {2340, 1080}, {0, 0, 2340, 1080}, {1170, 540}},
                      MappingCase{"UprightPhone", {540, 1170}, {0, 382, 540, 405}, {720, 540}},
                      MappingCase{"SquareWindow", {800, 800}, {0, 100, 800, 600}, {720, 540}}),
    testing_support::CaseName());

TEST(ScreenMappingEdgeTest, AnEmptyTargetMapsEverythingToItsOrigin) {
  const ScreenMapping m = ScreenMapping::For({0, 0});
  EXPECT_EQ(m.scale, 0.0f);
  EXPECT_EQ(m.ToReference({10, 10}), glm::vec2(0, 0));
  EXPECT_EQ(m.pointerScreen(), glm::vec2(960, 540));
}

}  // namespace
