#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

// A uniform grid over x and y of boxes that do not move, so that a moving box is only tested
// against the boxes near it. Built in one go; build it again when any box changes.
//
// The cells are hashed into flat buckets: bucket b holds the box numbers
// index_[start_[b] .. start_[b + 1]). A query reads a few short runs of that array and the
// boxes it names, and allocates nothing once `out` has grown.
class StaticGrid {
 public:
  void Build(const std::vector<Bounds>& boxes);
  // The indices of the built boxes that overlap `box`, ascending, each once.
  void Query(const Bounds& box, std::vector<std::uint32_t>& out);

 private:
  struct CellRange {
    std::int64_t x0, y0, x1, y1;
    std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  };

  // The cells a box covers; none when its coordinates are not finite or too far out.
  std::optional<CellRange> Cells(const Bounds& box) const;
  std::uint32_t Bucket(std::int64_t x, std::int64_t y) const;
  void FillBuckets(const std::vector<CellRange>& ranges, bool counting);
  void Test(std::uint32_t i, const Bounds& box, std::vector<std::uint32_t>& out);
  void NextVisit();

  float cellSize_ = 1.0f;
  std::uint32_t mask_ = 0;
  std::vector<Bounds> boxes_;
  std::vector<std::uint32_t> start_;
  std::vector<std::uint32_t> index_;
  // Boxes too big for the grid, or outside it, are tested against every query.
  std::vector<std::uint32_t> loose_;
  // Per box, the last query that tested it: a box in several of a query's cells is tested once.
  std::vector<std::uint32_t> seen_;
  std::uint32_t visit_ = 0;
};

}  // namespace engine
