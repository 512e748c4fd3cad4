// Our physics, Box2D's sensors and the bare grid find the same pairs on the same moving layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bench/triggers/Box2dSensors.h"
#include "bench/triggers/EngineTriggers.h"
#include "bench/triggers/TriggerLayout.h"

namespace bench {
namespace {

std::vector<Pair> Sorted(std::vector<Pair> pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(TriggerPairs, OursBox2dAndTheGridAgreeOnEntersStaysAndExits) {
  // Dense enough that movers meet each other as well as zones.
  TriggerLayout layout(1000, 300, 7);
  GridBaseline grid(layout);
  Box2dSensors box2d(layout);
  EngineTriggers ours(layout);
  std::vector<Pair> boxEnters, boxExits, ourEnters, ourStays, ourExits;
  box2d.ListPairs(&boxEnters, &boxExits);
  ours.ListPairs(&ourEnters, &ourStays, &ourExits);

  StepCounts total;
  std::uint64_t moverPairs = 0;
  for (int step = 0; step < 200; ++step) {
    layout.Step();
    ourEnters.clear();
    ourStays.clear();
    ourExits.clear();
    const StepCounts g = grid.Step();
    const StepCounts b = box2d.Step();
    const StepCounts o = ours.Step();
    SCOPED_TRACE(step);

    ASSERT_EQ(Sorted(boxEnters), grid.enters());
    ASSERT_EQ(Sorted(boxExits), grid.exits());
    ASSERT_EQ(box2d.Touching(), grid.pairs());
    ASSERT_EQ(Sorted(ourEnters), grid.enters());
    ASSERT_EQ(Sorted(ourExits), grid.exits());
    std::vector<Pair> kept;
    std::set_difference(grid.pairs().begin(), grid.pairs().end(), grid.enters().begin(),
                        grid.enters().end(), std::back_inserter(kept));
    ASSERT_EQ(Sorted(ourStays), kept);

    for (const StepCounts& c : {b, o}) {
      EXPECT_EQ(c.enters, g.enters);
      EXPECT_EQ(c.stays, g.stays);
      EXPECT_EQ(c.exits, g.exits);
    }
    total.enters += g.enters;
    total.stays += g.stays;
    total.exits += g.exits;
    moverPairs += std::count_if(grid.pairs().begin(), grid.pairs().end(),
                                [](const Pair& p) { return p.a >= 1000; });
  }
  // The layout really moves: pairs come and go, and movers meet.
  EXPECT_GT(total.enters, 100u);
  EXPECT_GT(total.exits, 100u);
  EXPECT_GT(total.stays, 1000u);
  EXPECT_GT(moverPairs, 0u);
}

}  // namespace
}  // namespace bench
