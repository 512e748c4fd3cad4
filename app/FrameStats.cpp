/*
 * Stores the two times of each frame side by side and leaves all sorting to the report.
 */
#include "app/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace app {

FrameStats::FrameStats(std::size_t capacity) : simulation_(capacity), drawing_(capacity) {}

void FrameStats::Add(double simulationSeconds, double drawingSeconds) {
  // Both buffers have the same size, so one test guards both writes.
  if (count_ == simulation_.size()) return;
  simulation_[count_] = simulationSeconds;
  drawing_[count_] = drawingSeconds;
  ++count_;
}

// The nearest-rank percentiles of the samples kept.
FrameStats::Summary FrameStats::Summarise(const std::vector<double>& samples) const {
  if (count_ == 0) return {};
  // Only the filled part is copied: the unused slots hold zeros, which would pull the figures
  // down.
  std::vector<double> sorted(samples.begin(), samples.begin() + static_cast<long>(count_));
  std::sort(sorted.begin(), sorted.end());
  auto rank = [&](double fraction) {
    // Ranks count from 1: of 10 samples the median is the 5th and the 95th percentile the 10th, as
    // 9.5 rounds up.
    const auto at = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(count_)));
    return sorted[std::clamp<std::size_t>(at, 1, count_) - 1];
  };
  return {rank(0.5), rank(0.95)};
}

void FrameStats::Print(std::ostream& out) const {
  auto line = [&](const char* what, Summary s) {
    out << fmt::format("{}: median {:.3f} ms, 95th percentile {:.3f} ms ({} frames)\n", what,
                       s.median * 1000.0, s.p95 * 1000.0, count_);
  };
  line("simulation", Simulation());
  line("drawing", Drawing());
}

}  // namespace app
