#include "engine/physics/StaticGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {

// A box covering more cells than this goes to the loose list instead.
constexpr std::int64_t kMaxCellsPerBox = 64;
// Cell coordinates stay well inside 32 bits.
constexpr double kMaxCell = 1e9;

// About the size of a typical box, so most boxes sit in one to four cells.
float TypicalSize(const std::vector<Bounds>& boxes, std::vector<float>& sizes) {
  sizes.clear();
  for (const Bounds& b : boxes) {
    const float s = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
    if (std::isfinite(s) && s > 0.0f) sizes.push_back(s);
  }
  if (sizes.empty()) return 1.0f;
  auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  return *middle;
}

std::int64_t CellCount(const StaticGrid::Area& a) {
  return (std::int64_t{a.x1} - a.x0 + 1) * (std::int64_t{a.y1} - a.y0 + 1);
}

}  // namespace

void StaticGrid::Build(const std::vector<Bounds>& boxes) {
  boxes_ = boxes;
  loose_.clear();
  seen_.assign(boxes_.size(), 0);
  visit_ = 0;
  cellSize_ = TypicalSize(boxes_, sizes_);
  perCell_ = 1.0 / cellSize_;
  areas_.clear();
  std::size_t entries = 0;
  for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
    const Area area = AreaOf(boxes_[i]);
    if (area.everywhere || CellCount(area) > kMaxCellsPerBox) {
      loose_.push_back(i);
      areas_.push_back({});
      continue;
    }
    areas_.push_back(area);
    entries += static_cast<std::size_t>(CellCount(area));
  }
  // About one cell entry per bucket keeps the runs short without a sparse table.
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(entries, 16));
  mask_ = static_cast<std::uint32_t>(buckets - 1);
  start_.assign(buckets + 1, 0);
  FillBuckets(true);
  for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
  index_.assign(start_[buckets], 0);
  FillBuckets(false);
}

// Counts each bucket's boxes into start_[b + 1], or, after the counts are summed, writes them
// into index_. A box is put in a bucket once even when two of its cells share it.
void StaticGrid::FillBuckets(bool counting) {
  last_.assign(start_.size() - 1, UINT32_MAX);
  if (!counting) cursor_.assign(start_.begin(), start_.end() - 1);
  for (std::uint32_t i = 0; i < areas_.size(); ++i) {
    const Area& a = areas_[i];
    for (std::int64_t x = a.x0; x <= a.x1; ++x) {
      for (std::int64_t y = a.y0; y <= a.y1; ++y) {
        const std::uint32_t b = Bucket(x, y);
        if (last_[b] == i) continue;
        last_[b] = i;
        if (counting) {
          ++start_[b + 1];
        } else {
          index_[cursor_[b]++] = i;
        }
      }
    }
  }
}

StaticGrid::Area StaticGrid::AreaOf(const Bounds& box) const {
  const double x0 = std::floor(box.min.x * perCell_), y0 = std::floor(box.min.y * perCell_);
  const double x1 = std::floor(box.max.x * perCell_), y1 = std::floor(box.max.y * perCell_);
  // Written so that a NaN fails it too.
  const auto inside = [](double c) { return c >= -kMaxCell && c <= kMaxCell; };
  if (!(inside(x0) && inside(y0) && inside(x1) && inside(y1) && x0 <= x1 && y0 <= y1)) {
    return Area{.everywhere = true};
  }
  return Area{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
              static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1)};
}

void StaticGrid::Near(const Area& area, std::vector<std::uint32_t>& out) {
  out.clear();
  if (area.everywhere || CellCount(area) > static_cast<std::int64_t>(index_.size())) {
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) out.push_back(i);
    return;
  }
  NextVisit();
  out.insert(out.end(), loose_.begin(), loose_.end());
  // Row by row, so each row's buckets are read in one run.
  for (std::int64_t y = area.y0; y <= area.y1; ++y) {
    for (std::int64_t x = area.x0; x <= area.x1; ++x) {
      const std::uint32_t b = Bucket(x, y);
      for (std::uint32_t k = start_[b]; k < start_[b + 1]; ++k) {
        const std::uint32_t i = index_[k];
        if (seen_[i] == visit_) continue;
        seen_[i] = visit_;
        out.push_back(i);
      }
    }
  }
}

void StaticGrid::Query(const Bounds& box, std::vector<std::uint32_t>& out) {
  Near(AreaOf(box), out);
  std::erase_if(out, [&](std::uint32_t i) { return !boxes_[i].Overlaps(box); });
  std::sort(out.begin(), out.end());
}

// After four billion queries the marks start again from zero.
void StaticGrid::NextVisit() {
  if (++visit_ != 0) return;
  std::fill(seen_.begin(), seen_.end(), 0);
  visit_ = 1;
}

// Rows start at scattered buckets and run on in x, so the cells of one row of a query sit side
// by side in memory.
std::uint32_t StaticGrid::Bucket(std::int64_t x, std::int64_t y) const {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  return (uy * 0x9E3779B1u + ux) & mask_;
}

}  // namespace engine
