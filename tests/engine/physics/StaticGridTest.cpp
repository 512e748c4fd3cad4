/*
 * Compares the grid's answers with a plain test of each box. Results are indices into the vector
 * given to Build and are compared as whole lists, so a missing, repeated or misplaced index fails.
 * The random boxes and queries come from fixed seeds, which makes a failure repeatable. Smaller
 * tests cover rebuilding, an empty grid and boxes spread far apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/physics/StaticGrid.h"

using engine::Bounds;
using engine::StaticGrid;

namespace {

// The reference answer lists indices in ascending order and once each, so the grid must return
// them the same way.
std::vector<std::uint32_t> BruteForce(const std::vector<Bounds>& boxes, const Bounds& query) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].Overlaps(query)) out.push_back(i);
  }
  return out;
}

// Mostly small boxes along a level, plus the awkward ones: huge, far out and broken.
std::vector<Bounds> LevelBoxes(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(-50.0f, 500.0f), y(-10.0f, 10.0f), z(-1.0f, 1.0f);
  std::uniform_real_distribution<float> half(0.0f, 2.0f);
  std::vector<Bounds> boxes;
  for (int i = 0; i < 2000; ++i) {
    boxes.push_back(
        Bounds::FromCenter({x(rng), y(rng), z(rng)}, {half(rng), half(rng), half(rng)}));
  }
  // Converting NaN, infinity or a too large float to an integer is undefined in C++, so boxes like
  // these test any step from coordinates to cell numbers.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  boxes.push_back(Bounds::FromCenter({200, 0, 0}, {300, 50, 1}));
  // Neighbouring floats lie 65536 apart at this distance, so a half size of 1 is lost in rounding.
  boxes.push_back(Bounds::FromCenter({1e12f, 0, 0}, {1, 1, 1}));
  boxes.push_back(Bounds{{-inf, -1, -1}, {inf, 1, 1}});
  boxes.push_back(Bounds{{nan, 0, 0}, {1, 1, 1}});
  boxes.push_back(Bounds::FromCenter({10, 0, 0}, {0, 0, 0}));
  return boxes;
}

TEST(StaticGridTest, QueriesMatchTestingEveryBox) {
  std::mt19937 rng(7);
  const std::vector<Bounds> boxes = LevelBoxes(rng);
  StaticGrid grid;
  grid.Build(boxes);

  std::uniform_real_distribution<float> x(-60.0f, 520.0f), y(-12.0f, 12.0f), z(-1.5f, 1.5f);
  std::uniform_real_distribution<float> half(0.0f, 3.0f);
  std::vector<Bounds> queries;
  for (int i = 0; i < 500; ++i) {
    queries.push_back(
        Bounds::FromCenter({x(rng), y(rng), z(rng)}, {half(rng), half(rng), half(rng)}));
  }
  // These three queries aim at the special boxes: one covers the whole level, one sits at 1e12 and
  // one surrounds the box of zero size at x = 10.
  queries.push_back(Bounds::FromCenter({0, 0, 0}, {1e6f, 1e6f, 1e6f}));
  queries.push_back(Bounds::FromCenter({1e12f, 0, 0}, {2, 2, 2}));
  queries.push_back(Bounds::FromCenter({10, 0, 0}, {0.5f, 0.5f, 0.5f}));

  std::vector<std::uint32_t> found;
  std::size_t hits = 0;
  for (const Bounds& q : queries) {
    // found still holds the last result, so Query must replace the content and not append to it.
    grid.Query(q, found);
    EXPECT_EQ(found, BruteForce(boxes, q));
    hits += found.size();
  }
  EXPECT_GT(hits, queries.size());  // the comparison saw real overlaps, not only empty lists
}

TEST(StaticGridTest, RebuildForgetsTheOldBoxes) {
  StaticGrid grid;
  grid.Build({Bounds::FromCenter({0, 0, 0}, {1, 1, 1})});
  grid.Build({Bounds::FromCenter({5, 0, 0}, {1, 1, 1})});
  std::vector<std::uint32_t> found;
  grid.Query(Bounds::FromCenter({0, 0, 0}, {0.5f, 0.5f, 0.5f}), found);
  EXPECT_EQ(found, std::vector<std::uint32_t>{});
  grid.Query(Bounds::FromCenter({5, 0, 0}, {0.5f, 0.5f, 0.5f}), found);
  // Index 0 now means the box at 5, because indices count from the latest Build.
  EXPECT_EQ(found, std::vector<std::uint32_t>{0});
}

}  // namespace

namespace {

TEST(StaticGridTest, EmptyGridFindsNothing) {
  StaticGrid grid;
  grid.Build({});
  // The list starts with a stale entry, so the test fails unless Query clears it even when there
  // is nothing to find.
  std::vector<std::uint32_t> found{7};
  grid.Query(Bounds::FromCenter({0, 0, 0}, {5, 5, 5}), found);
  EXPECT_EQ(found, std::vector<std::uint32_t>{});
}

// Far apart cells share buckets; a box met through a shared bucket must not be reported for a
// cell it does not cover, and a box whose own cells share a bucket comes once.
TEST(StaticGridTest, WidelySpreadBoxesAreFoundOnceEach) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> at(-1e5f, 1e5f), half(0.3f, 3.0f);
  std::vector<Bounds> boxes;
  for (int i = 0; i < 300; ++i) {
    boxes.push_back(Bounds::FromCenter({at(rng), at(rng), 0}, {half(rng), half(rng), 1}));
  }
  StaticGrid grid;
  grid.Build(boxes);
  std::vector<std::uint32_t> found;
  std::size_t hits = 0;
  for (const Bounds& b : boxes) {
    // Queries start from the boxes' own centres, since random ones would rarely hit anything in so
    // wide an area. The first two offsets stay within the query's half size of 1.5, so each finds
    // at least the box it came from.
    for (const glm::vec3 offset : {glm::vec3(0), glm::vec3(1, 1, 0), glm::vec3(-2, 0.5f, 0)}) {
      const Bounds query = Bounds::FromCenter(b.center() + offset, {1.5f, 1.5f, 1});
      grid.Query(query, found);
      EXPECT_EQ(found, BruteForce(boxes, query));
      hits += found.size();
    }
  }
  EXPECT_GT(hits, boxes.size());
}

}  // namespace
