/*
 * Generates a repeatable set of still zones and bouncing movers, and finds their overlapping pairs
 * with a grid and a sweep. TriggerLayout owns the boxes and moves them; GridBaseline keeps a
 * reference to it and reads the new positions, so the layout steps first and must outlive the
 * grid. The zones are sorted into cells once, which holds because they never move. Each grid step
 * then builds a sorted pair list and compares it with the previous one to tell enters, stays and
 * exits.
 */
#include "bench/triggers/TriggerLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace bench {

namespace {

// From the raw engine output rather than a distribution, whose results the library may choose.
float Uniform(std::mt19937& random, float lo, float hi) {
  // Dropping 8 of the 32 bits leaves 24, which a float holds exactly: an output of 2^31 becomes
  // 2^23 / 2^24 = 0.5.
  return lo + (hi - lo) * static_cast<float>(random() >> 8) / static_cast<float>(1u << 24);
}

// Positions and speeds are whole multiples of 1/1024, zone half sizes odd multiples of 1/2048,
// and movers a 1/2048 short of 1x1, so sums stay exact and no two boxes ever just touch: Box2D
// counts boxes about 1e-6 apart as touching where the others see a gap.
constexpr float kUnit = 1.0f / 1024.0f;
constexpr float kMoverHalf = 0.5f - kUnit / 4;

float Snap(float v) {
  return std::round(v / kUnit) * kUnit;
}

// Gives the middle of the 1/1024 step that holds v: 0.3 is 307.2 units, which becomes 307.5 units,
// or 615/2048.
float SnapBetween(float v) {
  return (std::floor(v / kUnit) + 0.5f) * kUnit;
}

}  // namespace

TriggerLayout::TriggerLayout(int zones, int movers, std::uint32_t seed)
    : side_(Snap(std::sqrt(2.0f * static_cast<float>(zones)))) {
  std::mt19937 random(seed);
  for (int i = 0; i < zones; ++i) {
    // Separate declarators, and the braced list below, fix the order of the draws. As plain
    // function arguments they could be evaluated in any order, and one seed could give different
    // layouts.
    const float x = Snap(Uniform(random, 0, side_)), y = Snap(Uniform(random, 0, side_));
    zones_.push_back(
        {x, y, SnapBetween(Uniform(random, 0.3f, 0.7f)), SnapBetween(Uniform(random, 0.3f, 0.7f))});
  }
  for (int i = 0; i < movers; ++i) {
    const float x = Snap(Uniform(random, 0.5f, side_ - 0.5f));
    const float y = Snap(Uniform(random, 0.5f, side_ - 0.5f));
    movers_.push_back({x, y, kMoverHalf, kMoverHalf});
    const float angle = Uniform(random, 0, 2 * std::numbers::pi_v<float>);
    // Rounding changes the speed slightly: 0.05 is 51.2 units and becomes 51, about 0.0498.
    vx_.push_back(Snap(0.05f * std::cos(angle)));
    vy_.push_back(Snap(0.05f * std::sin(angle)));
  }
}

void TriggerLayout::Step() {
  const auto bounce = [this](float& p, float& v) {
    p += v;
    // Both limits are whole units, so a clamped position stays on the 1/1024 grid. The clamp needs
    // side_ to be at least 1; a single zone already gives about 1.41.
    if (p < 0.5f || p > side_ - 0.5f) {
      v = -v;
      p = std::clamp(p, 0.5f, side_ - 0.5f);
    }
  };
  for (std::size_t i = 0; i < movers_.size(); ++i) {
    bounce(movers_[i].x, vx_[i]);
    bounce(movers_[i].y, vy_[i]);
  }
}

GridBaseline::GridBaseline(const TriggerLayout& layout)
    : layout_(layout),
      cell_(2.0f),
      columns_(static_cast<int>(std::ceil(layout.side() / cell_)) + 1),
      seen_(layout.zones().size(), 0),
      order_(layout.movers().size()) {
  // Counting sort of the zones into every cell they touch.
  const auto& zones = layout.zones();
  cellStart_.assign(static_cast<std::size_t>(columns_) * columns_ + 1, 0);
  const auto forCells = [this](const Box& z, auto&& visit) {
    for (int cy = Cell(z.y - z.hy); cy <= Cell(z.y + z.hy); ++cy) {
      for (int cx = Cell(z.x - z.hx); cx <= Cell(z.x + z.hx); ++cx) visit(cy * columns_ + cx);
    }
  };
  // Counts go one slot ahead so that the running sum turns them into starts: cells holding 2, 0
  // and 1 zones give 0 2 0 1, then 0 2 2 3.
  for (const Box& z : zones) forCells(z, [this](int c) { ++cellStart_[c + 1]; });
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  items_.resize(cellStart_.back());
  std::iota(order_.begin(), order_.end(), 0u);
  // A copy of the starts serves as write positions, since cellStart_ itself must stay intact for
  // lookups.
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::uint32_t i = 0; i < zones.size(); ++i) {
    forCells(zones[i], [&](int c) { items_[fill[c]++] = i; });
  }
}

int GridBaseline::Cell(float coordinate) const {
  // Coordinates beyond the square fall into the border cells, for zones and movers alike, so boxes
  // that overlap out there still share a cell.
  return std::clamp(static_cast<int>(coordinate / cell_), 0, columns_ - 1);
}

StepCounts GridBaseline::Step() {
  const auto& zones = layout_.zones();
  const auto& movers = layout_.movers();
  const auto zoneCount = static_cast<std::uint32_t>(zones.size());
  // Last step's sorted pairs become before_, and the older buffer is reused for the new ones.
  std::swap(before_, now_);
  now_.clear();
  for (std::uint32_t m = 0; m < movers.size(); ++m) {
    const Box& box = movers[m];
    // A new number per mover outdates all marks in seen_ without clearing them. It starts at 1, so
    // the initial zeros mean untested.
    ++visit_;
    for (int cy = Cell(box.y - box.hy); cy <= Cell(box.y + box.hy); ++cy) {
      for (int cx = Cell(box.x - box.hx); cx <= Cell(box.x + box.hx); ++cx) {
        const int c = cy * columns_ + cx;
        for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
          const std::uint32_t z = items_[k];
          if (seen_[z] == visit_) continue;  // already tested through another cell
          seen_[z] = visit_;
          if (box.Overlaps(zones[z])) now_.push_back({z, zoneCount + m});
        }
      }
    }
  }
  // The movers hardly change order between steps, so an insertion sort is close to linear.
  for (std::size_t i = 1; i < order_.size(); ++i) {
    for (std::size_t j = i; j > 0; --j) {
      const Box& l = movers[order_[j - 1]];
      const Box& r = movers[order_[j]];
      if (l.x - l.hx <= r.x - r.hx) break;
      std::swap(order_[j - 1], order_[j]);
    }
  }
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Box& a = movers[order_[i]];
    for (std::size_t j = i + 1; j < order_.size(); ++j) {
      const Box& b = movers[order_[j]];
      // Later movers start no further left, so none of them can reach a either.
      if (b.x - b.hx >= a.x + a.hx) break;
      if (a.Overlaps(b)) {
        // Sweep order follows position, not number: with 1000 zones, movers 3 and 1 must be listed
        // as 1001 and 1003.
        const auto [lo, hi] = std::minmax(order_[i], order_[j]);
        now_.push_back({zoneCount + lo, zoneCount + hi});
      }
    }
  }
  // The merge below relies on both lists being in ascending order.
  std::sort(now_.begin(), now_.end());

  enters_.clear();
  exits_.clear();
  StepCounts counts;
  std::size_t i = 0, j = 0;
  while (i < before_.size() || j < now_.size()) {
    // Before (1,5) (2,5) and now (2,5) (3,6) give exit (1,5), stay (2,5), enter (3,6). The end
    // tests come first so that neither list is read past its end.
    if (j == now_.size() || (i < before_.size() && before_[i] < now_[j])) {
      exits_.push_back(before_[i++]);
    } else if (i == before_.size() || now_[j] < before_[i]) {
      enters_.push_back(now_[j++]);
    } else {
      ++counts.stays;
      ++i;
      ++j;
    }
  }
  counts.enters = enters_.size();
  counts.exits = exits_.size();
  return counts;
}

}  // namespace bench
