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

void StaticGrid::Build(const std::vector<Bounds>& boxes) {
  boxes_ = boxes;
  loose_.clear();
  seen_.assign(boxes_.size(), 0);
  visit_ = 0;
  cellSize_ = TypicalSize(boxes_);
  std::vector<CellRange> ranges;
  ranges.reserve(boxes_.size());
  std::size_t entries = 0;
  for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
    const std::optional<CellRange> range = Cells(boxes_[i]);
    if (!range || range->count() > kMaxCellsPerBox) {
      loose_.push_back(i);
      ranges.push_back({0, 0, -1, -1});
      continue;
    }
    ranges.push_back(*range);
    entries += static_cast<std::size_t>(range->count());
  }
  // About one cell entry per bucket keeps the runs short without a sparse table.
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(entries, 16));
  mask_ = static_cast<std::uint32_t>(buckets - 1);
  start_.assign(buckets + 1, 0);
  FillBuckets(ranges, true);
  for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
  index_.assign(start_[buckets], 0);
  FillBuckets(ranges, false);
}

// Counts each bucket's boxes into start_[b + 1], or, after the counts are summed, writes them
// into index_. A box is put in a bucket once even when two of its cells share it.
void StaticGrid::FillBuckets(const std::vector<CellRange>& ranges, bool counting) {
  std::vector<std::uint32_t> last(start_.size() - 1, UINT32_MAX);
  std::vector<std::uint32_t> cursor;
  if (!counting) cursor.assign(start_.begin(), start_.end() - 1);
  for (std::uint32_t i = 0; i < ranges.size(); ++i) {
    const CellRange& r = ranges[i];
    for (std::int64_t x = r.x0; x <= r.x1; ++x) {
      for (std::int64_t y = r.y0; y <= r.y1; ++y) {
        const std::uint32_t b = Bucket(x, y);
        if (last[b] == i) continue;
        last[b] = i;
        if (counting) {
          ++start_[b + 1];
        } else {
          index_[cursor[b]++] = i;
        }
      }
    }
  }
}

void StaticGrid::Query(const Bounds& box, std::vector<std::uint32_t>& out) {
  out.clear();
  NextVisit();
  const std::optional<CellRange> range = Cells(box);
  if (!range || range->count() > static_cast<std::int64_t>(index_.size())) {
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) Test(i, box, out);
    return;
  }
  for (std::uint32_t i : loose_) Test(i, box, out);
  // Row by row, so each row's buckets are read in one run.
  for (std::int64_t y = range->y0; y <= range->y1; ++y) {
    for (std::int64_t x = range->x0; x <= range->x1; ++x) {
      const std::uint32_t b = Bucket(x, y);
      for (std::uint32_t k = start_[b]; k < start_[b + 1]; ++k) Test(index_[k], box, out);
    }
  }
  std::sort(out.begin(), out.end());
}

void StaticGrid::Test(std::uint32_t i, const Bounds& box, std::vector<std::uint32_t>& out) {
  if (seen_[i] == visit_) return;
  seen_[i] = visit_;
  if (boxes_[i].Overlaps(box)) out.push_back(i);
}

// After four billion queries the marks start again from zero.
void StaticGrid::NextVisit() {
  if (++visit_ != 0) return;
  std::fill(seen_.begin(), seen_.end(), 0);
  visit_ = 1;
}

std::optional<StaticGrid::CellRange> StaticGrid::Cells(const Bounds& box) const {
  const auto x0 = CellOf(box.min.x, cellSize_);
  const auto y0 = CellOf(box.min.y, cellSize_);
  const auto x1 = CellOf(box.max.x, cellSize_);
  const auto y1 = CellOf(box.max.y, cellSize_);
  if (!x0 || !y0 || !x1 || !y1 || *x1 < *x0 || *y1 < *y0) return std::nullopt;
  return CellRange{*x0, *y0, *x1, *y1};
}

// Rows start at scattered buckets and run on in x, so the cells of one row of a query sit side
// by side in memory.
std::uint32_t StaticGrid::Bucket(std::int64_t x, std::int64_t y) const {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  return (uy * 0x9E3779B1u + ux) & mask_;
}

}  // namespace engine
