#include <gtest/gtest.h>

#include <string>

#include "engine/render/ScreenMapping.h"
#include "tests/support/CaseName.h"

namespace {

using engine::ScreenMapping;

struct MappingCase : testing_support::NamedCase {
  glm::ivec2 target;
  float scale;
  glm::vec2 offset;
};

class ScreenMappingTest : public ::testing::TestWithParam<MappingCase> {};

// The reference screen is as large as fits, centred; its corners land on the given pixels.
TEST_P(ScreenMappingTest, TheReferenceFitsCentred) {
  const MappingCase& c = GetParam();
  const ScreenMapping m = ScreenMapping::For(c.target);
  EXPECT_FLOAT_EQ(m.scale, c.scale);
  EXPECT_FLOAT_EQ(m.offset.x, c.offset.x);
  EXPECT_FLOAT_EQ(m.offset.y, c.offset.y);
  // Reference (0, 0) is the bottom left, y up; target pixels run down from the top left.
  const glm::vec2 topLeft = m.ToTarget({0, 540});
  const glm::vec2 bottomRight = m.ToTarget({960, 0});
  EXPECT_FLOAT_EQ(topLeft.x, c.offset.x);
  EXPECT_FLOAT_EQ(topLeft.y, c.offset.y);
  EXPECT_FLOAT_EQ(bottomRight.x, c.offset.x + 960 * c.scale);
  EXPECT_FLOAT_EQ(bottomRight.y, c.offset.y + 540 * c.scale);
  for (const glm::vec2 p : {glm::vec2(0, 0), glm::vec2(480, 270), glm::vec2(123.5f, 77.25f)}) {
    const glm::vec2 back = m.ToReference(m.ToTarget(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ScreenMappingTest,
    ::testing::Values(MappingCase{"Reference", {960, 540}, 1.0f, {0, 0}},
                      MappingCase{"Exact16By9", {1920, 1080}, 2.0f, {0, 0}},
                      MappingCase{"Centred4By3", {1024, 768}, 1024.0f / 960.0f, {0, 96}},
                      MappingCase{"Centred21By9", {2520, 1080}, 2.0f, {300, 0}}),
    testing_support::CaseName());

TEST(ScreenMappingEdgeTest, AnEmptyTargetMapsEverythingToItsOrigin) {
  const ScreenMapping m = ScreenMapping::For({0, 0});
  EXPECT_EQ(m.scale, 0.0f);
  EXPECT_EQ(m.ToReference({10, 10}), glm::vec2(0, 0));
}

}  // namespace
