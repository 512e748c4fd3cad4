/*
 * Pushes numbers and long strings through a fixed-size ring and checks order, wrap-around and heap
 * use. Push returns a reference to a slot for the caller to fill, and once the ring is full that
 * slot is the one of the oldest item. The allocation checks rely on strings keeping their buffers
 * when a slot is reused.
 */
#include "engine/core/Ring.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/AllocationCount.h"

namespace {

using ::testing::ElementsAre;

const std::string kLong(100, 'x');  // past any small-text buffer

// Both ends are included.
void PushNumbers(engine::Ring<int>& ring, int from, int to) {
  for (int i = from; i <= to; ++i) ring.Push() = i;
}

TEST(RingTest, KeepsTheLatestItemsOldestFirst) {
  engine::Ring<int> ring(3);
  PushNumbers(ring, 1, 2);
  EXPECT_THAT(ring, ElementsAre(1, 2));
  PushNumbers(ring, 3, 7);
  // Seven numbers went through three slots, so 1 to 4 have been overwritten.
  EXPECT_THAT(ring, ElementsAre(5, 6, 7));
  EXPECT_EQ(ring.front(), 5);
  EXPECT_EQ(ring.back(), 7);
  EXPECT_EQ(ring[1], 6);
  EXPECT_EQ(std::vector<int>(ring.rbegin(), ring.rend()), (std::vector<int>{7, 6, 5}));
}

TEST(RingTest, ClearedItStartsAgainFromNothing) {
  engine::Ring<int> ring(3);
  PushNumbers(ring, 1, 4);
  ring.clear();
  EXPECT_TRUE(ring.empty());
  PushNumbers(ring, 8, 9);
  EXPECT_THAT(ring, ElementsAre(8, 9));
}

// Full, or cleared, it writes over the slots it has: long texts keep their buffers.
TEST(RingTest, AFullOrClearedRingKeepsOffTheHeap) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "allocations not counted";
  engine::Ring<std::string> ring(4);
  for (int i = 0; i < 4; ++i) ring.Push() = kLong;
  // Counting starts after the first four pushes, which had to allocate. Later texts have the same
  // length and fit the buffers already there.
  const testing_support::AllocationCount count;
  for (int i = 0; i < 10; ++i) ring.Push().assign(kLong.size(), static_cast<char>('a' + i));
  ring.clear();
  for (int i = 0; i < 3; ++i) ring.Push().assign(kLong.size(), 'z');
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_THAT(ring, ElementsAre(std::string(100, 'z'), std::string(100, 'z'),
                                std::string(100, 'z')));
}

TEST(RingTest, SlotsMadeAheadKeepEvenTheFirstPassOffTheHeap) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "allocations not counted";
  engine::Ring<std::string> ring(4);
  // Reserves each slot's buffer without adding an item, so the ring still reports itself empty.
  ring.MakeSlots([](std::string& s) { s.reserve(kLong.size()); });
  EXPECT_TRUE(ring.empty());
  const testing_support::AllocationCount count;
  // Six pushes into four slots cover both the first pass and the wrap.
  for (int i = 0; i < 6; ++i) ring.Push() = kLong;
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(ring.size(), 4u);
}

}  // namespace
