// The trigger's notify event, told on its own: it calls its handlers without copying them, and
// a handler may remove itself or add another while it is being told.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/level/SimpleTrigger.h"
#include "tests/support/AllocationCount.h"

namespace {

using Notify = game::SimpleTrigger::NotifyEvent;

// Captures more than a std::function keeps in place, so that a copy of it would allocate.
TEST(SimpleTriggerNotify, TellingHandlersAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "no allocation count here";
  Notify notify;
  int told = 0;
  const std::array<double, 8> ballast{};
  notify.Add([&told, ballast](const std::string&) { told += 1 + static_cast<int>(ballast[0]); });
  notify.Add([&told](const std::string&) { ++told; });
  const std::string name = "Player";
  testing_support::AllocationCount count;
  for (int i = 0; i < 3; ++i) notify(name);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(told, 6);
}

TEST(SimpleTriggerNotify, AHandlerRemovedOrAddedWhileTellingCountsFromTheNextTime) {
  Notify notify;
  std::vector<std::string> heard;
  Notify::Id self = 0;
  self = notify.Add([&](const std::string& m) {
    heard.push_back("once:" + m);
    notify.Remove(self);
    notify.Add([&](const std::string& n) { heard.push_back("later:" + n); });
  });
  notify.Add([&](const std::string& m) { heard.push_back("always:" + m); });
  notify("A");
  notify("B");
  EXPECT_EQ(heard, (std::vector<std::string>{"once:A", "always:A", "always:B", "later:B"}));
  EXPECT_FALSE(notify.empty());
}

}  // namespace
