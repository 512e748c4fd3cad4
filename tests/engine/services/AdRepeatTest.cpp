// A request repeated frame after frame keeps the log to one line and a count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/services/AdBridge.h"
#include "tests/support/AllocationCount.h"

namespace {

// Counts the lines that contain the text anywhere, so "ad: death ad requested" also matches the
// line that ends in "4 more times".
std::size_t LinesWith(const engine::Log& log, const std::string& text) {
  const auto& lines = log.recent();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.find(text) != std::string::npos;
  }));
}

TEST(AdRepeatTest, ARepeatedPlainRequestIsLoggedOnceAndCountedWhenAnotherFollows) {
  engine::World world;
  auto& ads = world.Service<engine::AdBridge>();
  for (int i = 0; i < 5; ++i) ads.RequestDeathAd();
  ASSERT_EQ(ads.requests().size(), 1u);
  // Repeats raise the count of the last record instead of adding one.
  EXPECT_EQ(ads.requests()[0].times, 5u);
  EXPECT_EQ(LinesWith(world.log(), "ad: death ad requested"), 1u);

  ads.RequestPauseAd();
  // The first of the five was logged at once; the other four are summed up when a different
  // request ends the run.
  EXPECT_EQ(LinesWith(world.log(), "ad: death ad requested 4 more times"), 1u);
  EXPECT_EQ(LinesWith(world.log(), "ad: pause ad requested"), 1u);
  ads.RequestDeathAd();
  // The first line, the summary and the new request.
  EXPECT_EQ(LinesWith(world.log(), "ad: death ad requested"), 3u);
  // The pause came between, so this death ad gets a record of its own; CountOf still adds both up,
  // 5 + 1 = 6.
  ASSERT_EQ(ads.requests().size(), 3u);
  EXPECT_EQ(ads.requests()[2].times, 1u);
  EXPECT_EQ(ads.CountOf(engine::AdKind::Death), 6u);
  EXPECT_EQ(ads.CountOf(engine::AdKind::Pause), 1u);
}

// A request made every frame, as the results panel does, stops growing the records.
TEST(AdRepeatTest, ARequestMadeEveryFrameAllocatesNothingAfterTheFirst) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  engine::World world;
  auto& ads = world.Service<engine::AdBridge>();
  ads.RequestDeathAd();
  // Counting starts after the first request, which may allocate its record and log line.
  const testing_support::AllocationCount allocations;
  for (int i = 0; i < 1000; ++i) ads.RequestDeathAd();
  EXPECT_EQ(allocations.allocations(), 0u);
  EXPECT_EQ(ads.CountOf(engine::AdKind::Death), 1001u);
}

TEST(AdRepeatTest, EveryRewardedVideoIsLogged) {
  engine::World world;
  auto& ads = world.Service<engine::AdBridge>();
  // Even with equal arguments, rewarded videos aren't folded into one line.
  ads.RequestRewardedVideo("time", "Timer", "AddTime");
  ads.RequestRewardedVideo("time", "Timer", "AddTime");
  EXPECT_EQ(LinesWith(world.log(), "ad: rewarded video 'time' requested"), 2u);
}

}  // namespace
