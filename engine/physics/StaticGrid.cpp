#include "engine/physics/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A box covering more cells than this goes to the loose list instead.
constexpr std::int64_t kMaxCellsPerBox = 64;
// Cell coordinates stay well inside 32 bits.
constexpr double kMaxCell = 1e9;

// About the size of a typical box, so most boxes sit in one to four cells.
float TypicalSize(const std::vector<Bounds>& boxes) {
  std::vector<float> sizes;
  sizes.reserve(boxes.size());
  for (const Bounds& b : boxes) {
    const float s = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
    if (std::isfinite(s) && s > 0.0f) sizes.push_back(s);
  }
  if (sizes.empty()) return 1.0f;
  auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  return *middle;
}

std::optional<std::int64_t> CellOf(float v, float cellSize) {
  const double c = std::floor(static_cast<double>(v) / cellSize);
  if (!std::isfinite(c) || std::abs(c) > kMaxCell) return std::nullopt;
  return static_cast<std::int64_t>(c);
}

}  // namespace

void StaticGrid::Build(std::vector<Bounds> boxes) {
  boxes_ = std::move(boxes);
  cells_.clear();
  loose_.clear();
  cellSize_ = TypicalSize(boxes_);
  for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
    const std::optional<CellRange> range = Cells(boxes_[i]);
    if (!range || range->count() > kMaxCellsPerBox) {
      loose_.push_back(i);
      continue;
    }
    for (std::int64_t x = range->x0; x <= range->x1; ++x) {
      for (std::int64_t y = range->y0; y <= range->y1; ++y) cells_.emplace_back(Key(x, y), i);
    }
  }
  // Zones usually come in level order, so the pairs are nearly sorted: a merge sort's best case.
  std::stable_sort(cells_.begin(), cells_.end());
}

void StaticGrid::Query(const Bounds& box, std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::optional<CellRange> range = Cells(box);
  if (!range || range->count() > static_cast<std::int64_t>(cells_.size())) {
    QueryAll(box, out);
    return;
  }
  out = loose_;
  for (std::int64_t x = range->x0; x <= range->x1; ++x) {
    for (std::int64_t y = range->y0; y <= range->y1; ++y) {
      const std::uint64_t key = Key(x, y);
      auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair(key, std::uint32_t{0}));
      for (; it != cells_.end() && it->first == key; ++it) out.push_back(it->second);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  std::erase_if(out, [&](std::uint32_t i) { return !boxes_[i].Overlaps(box); });
}

void StaticGrid::QueryAll(const Bounds& box, std::vector<std::uint32_t>& out) const {
  for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
    if (boxes_[i].Overlaps(box)) out.push_back(i);
  }
}

std::optional<StaticGrid::CellRange> StaticGrid::Cells(const Bounds& box) const {
  const auto x0 = CellOf(box.min.x, cellSize_);
  const auto y0 = CellOf(box.min.y, cellSize_);
  const auto x1 = CellOf(box.max.x, cellSize_);
  const auto y1 = CellOf(box.max.y, cellSize_);
  if (!x0 || !y0 || !x1 || !y1 || *x1 < *x0 || *y1 < *y0) return std::nullopt;
  return CellRange{*x0, *y0, *x1, *y1};
}

std::uint64_t StaticGrid::Key(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
         static_cast<std::uint32_t>(y);
}

}  // namespace engine
