/*
 * Feeds hand-picked frame times in seconds to the frame statistics and checks the figures that
 * come out, both as numbers and as printed milliseconds.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameStats.h"

namespace {

TEST(FrameStatsTest, MedianAndNinetyFifthPercentileAreNearestRanks) {
  app::FrameStats stats(100);
  // 1..20 ms of simulation, shuffled, and twice that of drawing.
  for (const int ms : {7, 3, 20, 1, 15, 9, 12, 4, 18, 6, 2, 11, 19, 5, 14, 8, 17, 10, 13, 16}) {
    stats.Add(ms / 1000.0, 2 * ms / 1000.0);
  }
  // With 20 samples the median is rank 0.5 * 20 = 10 and the 95th percentile rank 0.95 * 20 = 19,
  // so real samples come back, not interpolated values.
  EXPECT_DOUBLE_EQ(stats.Simulation().median, 0.010);
  EXPECT_DOUBLE_EQ(stats.Simulation().p95, 0.019);
  EXPECT_DOUBLE_EQ(stats.Drawing().median, 0.020);
  EXPECT_DOUBLE_EQ(stats.Drawing().p95, 0.038);
}

TEST(FrameStatsTest, KeepsNoMoreThanItsBufferHolds) {
  app::FrameStats stats(3);
  for (const double s : {0.001, 0.002, 0.003, 0.5, 0.5}) stats.Add(s, s);
  EXPECT_EQ(stats.count(), 3u);
  // The first three samples stay and the two of 0.5 s are dropped; had they replaced older ones,
  // this would be 0.5.
  EXPECT_DOUBLE_EQ(stats.Simulation().p95, 0.003);
}

TEST(FrameStatsTest, PrintsOneLineForTheSimulationAndOneForTheDrawing) {
  app::FrameStats stats(4);
  stats.Add(0.002, 0.0005);
  stats.Add(0.004, 0.0015);
  std::ostringstream out;
  stats.Print(out);
  EXPECT_EQ(out.str(),
            "simulation: median 2.000 ms, 95th percentile 4.000 ms (2 frames)\n"
            "drawing: median 0.500 ms, 95th percentile 1.500 ms (2 frames)\n");
}

TEST(FrameStatsTest, NoFramesGiveZeros) {
  app::FrameStats stats(4);
  EXPECT_EQ(stats.Simulation().median, 0.0);
  EXPECT_EQ(stats.Drawing().p95, 0.0);
}

}  // namespace
