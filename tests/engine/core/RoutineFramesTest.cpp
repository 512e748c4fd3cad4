// Routine frames come from blocks carved in order, so routines started one after another have
// their frames side by side.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/RoutineFrames.h"
#include "tests/support/AllocationCount.h"

using engine::RoutineFramePool;

namespace {

// The parameter is the frame size in bytes. Each test gets its own pool, so frames taken in one
// never affect the addresses seen in another.
class RoutineFramePoolTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  std::vector<char*> Take(std::size_t count) {
    std::vector<char*> frames;
    for (std::size_t i = 0; i < count; ++i) {
      frames.push_back(static_cast<char*>(pool.Allocate(GetParam())));
    }
    return frames;
  }

  RoutineFramePool pool;
};

TEST_P(RoutineFramePoolTest, FramesOfOneSizeFollowEachOtherOnAlignedBlocks) {
  const std::vector<char*> frames = Take(8);
  const std::ptrdiff_t stride = frames[1] - frames[0];
  EXPECT_GE(stride, static_cast<std::ptrdiff_t>(GetParam()));
  // A frame may be padded, but by less than one grain: for 24 bytes the stride lies from 24 up to,
  // but not including, 24 + kGrain.
  EXPECT_LT(stride, static_cast<std::ptrdiff_t>(GetParam() + RoutineFramePool::kGrain));
  for (std::size_t i = 2; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], stride);
  for (char* frame : frames) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(frame) % alignof(std::max_align_t), 0u);
  }
}

TEST_P(RoutineFramePoolTest, TheLastFreedFrameIsTheNextOneWithoutAnAllocation) {
  std::vector<char*> frames = Take(4);
  // Freed frames come back last in, first out: 1 then 2 go in, so 2 then 1 come out. Free is told
  // the size the frame was allocated with.
  pool.Free(frames[1], GetParam());
  pool.Free(frames[2], GetParam());
  // Made after Take, whose vector and first frames may allocate.
  const testing_support::AllocationCount allocations;
  EXPECT_EQ(pool.Allocate(GetParam()), frames[2]);
  EXPECT_EQ(pool.Allocate(GetParam()), frames[1]);
  if (testing_support::AllocationCount::available()) {
    EXPECT_EQ(allocations.allocations(), 0u);
  }
}

// Enough frames to fill more than one chunk: none overlaps another.
TEST_P(RoutineFramePoolTest, FramesNeverOverlapAcrossChunks) {
  // For 24 bytes this is 2730 + 2 = 2732 frames, or 65568 bytes, just over 64 * 1024; the division
  // rounds down, hence the extra two.
  std::vector<char*> frames = Take(64 * 1024 / GetParam() + 2);
  // Chunks can lie at any address, so allocation order says nothing about neighbours; once sorted,
  // comparing adjacent frames is enough.
  std::sort(frames.begin(), frames.end());
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i] - frames[i - 1], static_cast<std::ptrdiff_t>(GetParam()));
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoutineFramePoolTest, ::testing::Values(24, 72, 200, 1024),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           // Gives names such as Bytes24, as a test name may hold only letters,
                           // digits and underscores.
                           return fmt::format("Bytes{}", info.param);
                         });

}  // namespace
