#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace app {

// Frame times of a run, the simulation (World::Frame) and the drawing (building the draw list
// and presenting it) apart. The samples live in a buffer sized up front, so keeping them costs
// the frame loop no allocation; frames past its size are left out of the figures.
class FrameStats {
 public:
  explicit FrameStats(std::size_t capacity);

  void Add(double simulationSeconds, double drawingSeconds);
  std::size_t count() const { return count_; }

  struct Summary {
    double median = 0.0;
    double p95 = 0.0;
  };
  Summary Simulation() const { return Summarise(simulation_); }
  Summary Drawing() const { return Summarise(drawing_); }

  // Two lines: "simulation: median X ms, 95th percentile Y ms (N frames)" and the same for
  // the drawing.
  void Print(std::ostream& out) const;

 private:
  Summary Summarise(const std::vector<double>& samples) const;

  std::vector<double> simulation_;
  std::vector<double> drawing_;
  std::size_t count_ = 0;
};

}  // namespace app
