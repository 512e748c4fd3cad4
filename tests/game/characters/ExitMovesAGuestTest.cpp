// A zone's exit list that moves a character out of the room whose zones are being switched off.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "game/level/SimpleTrigger.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 0.125f;

// The player walks to the door, where its point's list switches off the kitchen's zones that
// watch it. The first zone's exit list sends Grandma, who stands between the zones, to the hall.
TEST(ExitMovesAGuestTest, TheSceneLoadsAndPlaysAndEveryKitchenZoneGoesOff) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dir;
  engine::World world;
  world.folders() = engine::DataFolders(dir.path(), dir.path());
  world.SetSceneFolder(GUTRUN_FIXTURES_DIR "/scenes");
  ASSERT_EQ(world.LoadSceneNow("ExitMovesAGuest"), std::nullopt);
  engine::GameObject* kitchen = world.Find("Kitchen");
  engine::GameObject* hall = world.Find("Hall");
  auto* watch = kitchen->FindChild("Watch")->GetComponent<game::SimpleTrigger>();
  auto* stove = kitchen->FindChild("Stove")->GetComponent<game::SimpleTrigger>();
  engine::GameObject* grandma = kitchen->FindChild("Grandma");

  const auto switchedOff = testing_support::StepUntil(
      world, [&] { return !watch->enabled(); }, 3.0, kDt);
  ASSERT_TRUE(switchedOff.has_value());
  EXPECT_FALSE(stove->enabled());
  EXPECT_EQ(grandma->parent(), hall);
  EXPECT_EQ(kitchen->FindChild("Grandma"), nullptr);
  testing_support::Step(world, 8, kDt);
  EXPECT_EQ(grandma->parent(), hall);
  for (const std::string& line : world.log().recent())
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

}  // namespace
