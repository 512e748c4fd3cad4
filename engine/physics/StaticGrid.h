#pragma once

#include <cstdint>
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
  // The cells a box covers. Boxes with the same area have the same boxes near them, so a box
  // that moves but stays in its cells need not ask again.
  struct Area {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool everywhere = false;  // not finite, too far out or too big: every box is near
    bool operator==(const Area&) const = default;
  };

  void Build(const std::vector<Bounds>& boxes);
  Area AreaOf(const Bounds& box) const;
  // The indices of the built boxes that may overlap a box of `area`, each once, in no order:
  // those in its cells and those too big for the grid.
  void Near(const Area& area, std::vector<std::uint32_t>& out);
  // The indices of the built boxes that overlap `box`, ascending, each once.
  void Query(const Bounds& box, std::vector<std::uint32_t>& out);
  const Bounds& box(std::uint32_t i) const { return boxes_[i]; }

 private:
  std::uint32_t Bucket(std::int64_t x, std::int64_t y) const;
  void FillBuckets(bool counting);
  void NextVisit();

  float cellSize_ = 1.0f;
  double perCell_ = 1.0;  // 1 / cellSize_
  std::uint32_t mask_ = 0;
  std::vector<Bounds> boxes_;
  std::vector<std::uint32_t> start_;
  std::vector<std::uint32_t> index_;
  // Boxes too big for the grid, or outside it, are near every area.
  std::vector<std::uint32_t> loose_;
  // Per box, the last query that listed it: a box in several of an area's cells comes once.
  std::vector<std::uint32_t> seen_;
  std::uint32_t visit_ = 0;
  // Kept from one build to the next, so building again over as many boxes allocates nothing.
  std::vector<float> sizes_;
  std::vector<Area> areas_;  // per box; empty areas for the loose ones
  std::vector<std::uint32_t> last_, cursor_;
};

}  // namespace engine
