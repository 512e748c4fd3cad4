#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/physics/Bounds.h"

namespace engine {

// A uniform grid over x and y of boxes that do not move, so that a moving box is only tested
// against the boxes near it. Built in one go; build it again when any box changes.
//
// The cells are hashed into flat buckets: bucket b holds items_[start_[b] .. start_[b + 1]),
// each item a copy of its box, so a query reads a few short runs of one array and nothing else,
// and allocates nothing once `out` has grown.
class StaticGrid {
 public:
  void Build(const std::vector<Bounds>& boxes);
  // The indices of the built boxes that overlap `box`, ascending, each once.
  void Query(const Bounds& box, std::vector<std::uint32_t>& out) const;

 private:
  struct CellRange {
    std::int64_t x0, y0, x1, y1;
    std::int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  };
  // A box in one of its buckets, with its first cell: a query counts it only there.
  struct Item {
    Bounds box;
    std::int32_t x0 = 0, y0 = 0;
    std::uint32_t index = 0;
  };

  // The cells a box covers; none when its coordinates are not finite or too far out.
  std::optional<CellRange> Cells(const Bounds& box) const;
  std::uint32_t Bucket(std::int64_t x, std::int64_t y) const;
  void FillBuckets(bool counting);
  void QueryAll(const Bounds& box, std::vector<std::uint32_t>& out) const;

  float cellSize_ = 1.0f;
  std::uint32_t mask_ = 0;
  std::vector<Bounds> boxes_;
  std::vector<CellRange> ranges_;  // per box; empty ranges for the loose ones
  std::vector<std::uint32_t> start_;
  std::vector<Item> items_;
  // Boxes too big for the grid, or outside it, are tested against every query.
  std::vector<std::uint32_t> loose_;
};

}  // namespace engine
