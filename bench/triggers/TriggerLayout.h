#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// An axis-aligned box in the plane: centre and half extents.
struct Box {
  float x = 0, y = 0, hx = 0, hy = 0;
  bool Overlaps(const Box& o) const {
    return x - hx < o.x + o.hx && o.x - o.hx < x + hx && y - hy < o.y + o.hy && o.y - o.hy < y + hy;
  }
};

// A pair of box numbers, lower first. Zones are numbered 0..zones-1, movers follow them.
struct Pair {
  std::uint32_t a = 0, b = 0;
  auto operator<=>(const Pair&) const = default;
};

// What one step found, as counts of pairs.
struct StepCounts {
  std::uint64_t enters = 0, stays = 0, exits = 0;
};

// Static zones of 0.6 to 1.4 units scattered over a square of side sqrt(2 x zones), and 1x1
// movers that go 0.05 units a step and bounce at the sides. The same seed gives the same layout
// and the same moves in every program that uses it.
class TriggerLayout {
 public:
  TriggerLayout(int zones, int movers, std::uint32_t seed = 1);

  void Step();

  float side() const { return side_; }
  const std::vector<Box>& zones() const { return zones_; }
  const std::vector<Box>& movers() const { return movers_; }

 private:
  float side_;
  std::vector<Box> zones_;
  std::vector<Box> movers_;
  std::vector<float> vx_, vy_;
};

// The practical limit: zones in a flat uniform grid built once, each mover tested against the
// zones of its cells and against the other movers by a sweep along x, and this step's sorted
// pairs diffed against the last step's.
class GridBaseline {
 public:
  explicit GridBaseline(const TriggerLayout& layout);

  StepCounts Step();

  // The pairs found by the last step, sorted, and the enters and exits among them.
  const std::vector<Pair>& pairs() const { return now_; }
  const std::vector<Pair>& enters() const { return enters_; }
  const std::vector<Pair>& exits() const { return exits_; }

 private:
  int Cell(float coordinate) const;  // the same along x and y: the grid is square

  const TriggerLayout& layout_;
  float cell_;
  int columns_;
  std::vector<std::uint32_t> cellStart_;  // zones of cell c are items_[cellStart_[c], [c+1])
  std::vector<std::uint32_t> items_;
  std::vector<std::uint64_t> seen_;  // per zone, the last visit that tested it
  std::uint64_t visit_ = 0;
  std::vector<std::uint32_t> order_;  // movers sorted by their left edge
  std::vector<Pair> before_, now_, enters_, exits_;
};

}  // namespace bench
