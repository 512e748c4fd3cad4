/*
 * Runs a simulated cloth inside a small world and checks how its points move, what the mesh beside
 * it shows and whether a step allocates. The fixture owns the world and keeps a bare pointer to
 * the cloth under test, which AddCloth must set before the helpers read it. Tests set fields,
 * advance the world, then read points by column and row. Points are in the object's own space: x
 * grows from column 0, y falls from row 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Cloth.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::Cloth;

namespace {

using testing_support::kDt;

class ClothTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::RegisterTestTypes(); }

  // Makes a 5 x 4 sheet, 2 wide and 1 high, so neighbours start 0.5 apart across and 1/3 down. The
  // object stands away from the origin, so points given in world space would fail the exact
  // positions checked below.
  Cloth* AddCloth(Cloth::PinnedEdge edge, bool gravity) {
    engine::GameObject* object = world.CreateObject("Flag");
    object->transform().SetLocalPosition({5.0f, 3.0f, 1.0f});
    cloth = object->AddComponent<Cloth>();
    cloth->size = {2.0f, 1.0f};
    cloth->columns = 5;
    cloth->rows = 4;
    cloth->pinnedEdge = edge;
    cloth->useGravity = gravity;
    return cloth;
  }

  // The lowest point of the sheet and the mean x of its free points.
  float Lowest() const {
    float low = 1e9f;
    for (int r = 0; r < cloth->rows; ++r) {
      for (int c = 0; c < cloth->columns; ++c) low = std::min(low, cloth->PointAt(c, r).y);
    }
    return low;
  }
  // Pinned points are left out because they cannot move and would dull a swing. At least one point
  // must be free, or this divides by zero. With the top edge pinned, 15 of the 20 count, and at
  // rest their mean is (0 + 0.5 + 1 + 1.5 + 2) / 5 = 1.
  float MeanFreeX() const {
    float sum = 0.0f;
    int n = 0;
    for (int r = 0; r < cloth->rows; ++r) {
      for (int c = 0; c < cloth->columns; ++c) {
        if (cloth->IsPinned(c, r)) continue;
        sum += cloth->PointAt(c, r).x;
        ++n;
      }
    }
    return sum / static_cast<float>(n);
  }

  engine::World world;
  Cloth* cloth = nullptr;
};

struct EdgeCase : testing_support::NamedCase {
  Cloth::PinnedEdge edge;
};

class ClothEdge : public ClothTest, public ::testing::WithParamInterface<EdgeCase> {};

// Whatever pulls on it, the pinned edge stays where it was laid out.
TEST_P(ClothEdge, ThePinnedEdgeStaysUnderGravityAndWind) {
  AddCloth(GetParam().edge, true);
  cloth->externalAcceleration = {6.0f, 0.0f, 0.0f};
  testing_support::Step(world, 100, kDt);
  const bool top = GetParam().edge == Cloth::PinnedEdge::Top;
  for (int r = 0; r < cloth->rows; ++r) {
    for (int c = 0; c < cloth->columns; ++c) {
      const bool pinned = top ? r == 0 : c == 0;
      ASSERT_EQ(cloth->IsPinned(c, r), pinned) << c << "," << r;
      if (!pinned) continue;
      // Exact equality: a pinned point may not drift even by rounding. Column 4 of the top edge
      // must read (2, 0, 0), row 3 of the left edge (0, -1, 0).
      EXPECT_EQ(cloth->PointAt(c, r), glm::vec3(0.5f * static_cast<float>(c),
                                                -static_cast<float>(r) * (1.0f / 3.0f), 0.0f))
          << c << "," << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, ClothEdge,
                         ::testing::Values(EdgeCase{"Top", Cloth::PinnedEdge::Top},
                                           EdgeCase{"Left", Cloth::PinnedEdge::Left}),
                         testing_support::CaseName());

TEST_F(ClothTest, AFlagHangsDownItsPoleUnderGravityWithoutStretching) {
  AddCloth(Cloth::PinnedEdge::Left, true);
  world.Frame(kDt);
  const float farEdgeAtRest = cloth->PointAt(4, 0).x;
  testing_support::Step(world, 300, kDt);
  // The free end has swung down below the pole's foot and in towards the pole.
  EXPECT_LT(cloth->PointAt(4, 0).y, -1.0f);
  // The far corner is laid out at x = 2, so the limit is about 1.
  EXPECT_LT(cloth->PointAt(4, 0).x, 0.5f * farEdgeAtRest);
  // Along the top row the springs keep the cloth near its own length.
  float length = 0.0f;
  // Four gaps of 0.5 add up to 2; the tolerance allows a tenth of that.
  for (int c = 0; c + 1 < cloth->columns; ++c) {
    length += glm::distance(cloth->PointAt(c, 0), cloth->PointAt(c + 1, 0));
  }
  EXPECT_NEAR(length, 2.0f, 0.2f);
}

TEST_F(ClothTest, AnAccelerationSwingsItAndItsOppositeSwingsItBack) {
  AddCloth(Cloth::PinnedEdge::Top, true);
  testing_support::Step(world, 200, kDt);
  const float hanging = MeanFreeX();
  EXPECT_NEAR(hanging, 1.0f, 1e-3f);  // hangs straight under its rail

  cloth->externalAcceleration = {8.0f, 0.0f, 0.0f};
  testing_support::Step(world, 100, kDt);
  EXPECT_GT(MeanFreeX(), hanging + 0.2f);

  cloth->externalAcceleration = {-8.0f, 0.0f, 0.0f};
  testing_support::Step(world, 200, kDt);
  EXPECT_LT(MeanFreeX(), hanging - 0.2f);
}

TEST_F(ClothTest, TheMeshOnItsObjectFollowsThePoints) {
  AddCloth(Cloth::PinnedEdge::Top, true);
  testing_support::Step(world, 20, kDt);
  const auto* renderer = cloth->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->mesh, nullptr);
  ASSERT_NE(renderer->material, nullptr);
  const engine::Mesh& mesh = *renderer->mesh;
  // 4 x 3 cells of two triangles need 72 indices. Vertices run row by row, so 19 is row 3 * 5 +
  // column 4.
  ASSERT_EQ(mesh.vertices().size(), 20u);
  EXPECT_EQ(mesh.triangles().size(), 4u * 3u * 6u);
  EXPECT_EQ(mesh.vertices()[19], cloth->PointAt(4, 3));
  EXPECT_LT(mesh.vertices()[19].y, -1.0f);
}

// Steps far longer than the springs can take, and a push that is not a number.
TEST_F(ClothTest, StaysFiniteAndInOnePieceWithALargeStep) {
  AddCloth(Cloth::PinnedEdge::Left, true);
  cloth->externalAcceleration = {50.0f, 0.0f, 0.0f};
  world.Frame(kDt);
  for (int i = 0; i < 20; ++i) cloth->Step(1000.0f);
  cloth->externalAcceleration = {NAN, 0.0f, 0.0f};
  cloth->Step(1.0f);
  for (int r = 0; r < cloth->rows; ++r) {
    for (int c = 0; c < cloth->columns; ++c) {
      const glm::vec3 p = cloth->PointAt(c, r);
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c << "," << r;
      // 4 is twice the sheet's width, measured from the pinned point of the same row.
      EXPECT_LT(glm::distance(p, cloth->PointAt(0, r)), 4.0f) << c << "," << r;
    }
  }
}

TEST_F(ClothTest, AStoppedClockHoldsItStill) {
  AddCloth(Cloth::PinnedEdge::Top, true);
  testing_support::Step(world, 10, kDt);
  // Frames still run, but with no scaled time passing a free point must not change at all.
  world.clock().timeScale = 0.0f;
  const glm::vec3 before = cloth->PointAt(2, 3);
  testing_support::Step(world, 10, kDt);
  EXPECT_EQ(cloth->PointAt(2, 3), before);
}

TEST_F(ClothTest, AWarmStepAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "sanitizer build";
  AddCloth(Cloth::PinnedEdge::Top, true);
  cloth->externalAcceleration = {3.0f, 0.0f, 0.0f};
  testing_support::Step(world, 5, kDt);
  // Counting begins after five steps, so storage set up by the first ones is not held against the
  // cloth.
  const testing_support::AllocationCount count;
  testing_support::Step(world, 20, kDt);
  EXPECT_EQ(count.allocations(), 0u);
}

}  // namespace
