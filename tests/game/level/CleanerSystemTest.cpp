/*
 * Loads a small scene from JSON text, hides sprites around a CleanerSystem and counts how often
 * its action list runs. The Recorder on the Log object collects the runs, and the watcher's own
 * enabled flag tells whether it is still looking. Load has to come first in a test, since it fills
 * the two pointers the other helpers read. The expected life of the component is one run when its
 * side has no shown sprite left, then off.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/CleanerSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::CleanerSystem;
using testing_support::Recorder;

namespace {

using testing_support::kDt;

// A watcher at (1, 1) and a folder of sprites around it: one on each side, one level with it,
// and one far right that is not a direct child of the folder.
std::string Scene(int direction, bool withActions = true) {
  // The text starts with a comma because it is spliced in right after the targetFolder field. The
  // empty variant leaves valid JSON with no Actions field.
  const std::string actions =
      withActions ? R"(, "Actions": [{"target": "Log", "component": "Recorder", "op": "Ping"}])"
                  : "";
  // Doubled braces are literal ones for fmt. The two real placeholders take the direction and the
  // actions text, in that order.
  return fmt::format(R"({{"objects": [
    {{"name": "Log", "components": [{{"type": "Recorder"}}]}},
    {{"name": "Folder", "children": [
       {{"name": "Up", "position": [1, 3, 0], "components": [{{"type": "SpriteRenderer"}}]}},
       {{"name": "Left", "position": [-1, 1, 0], "components": [{{"type": "SpriteRenderer"}}]}},
       {{"name": "Down", "position": [1, -1, 0], "components": [{{"type": "SpriteRenderer"}}]}},
       {{"name": "Right", "position": [3, 1, 0], "components": [{{"type": "SpriteRenderer"}}],
        "children": [{{"name": "Far", "position": [5, 0, 0],
                       "components": [{{"type": "SpriteRenderer"}}]}}]}},
       {{"name": "Level", "position": [1, 1, 0], "components": [{{"type": "SpriteRenderer"}}]}}]}},
    {{"name": "Watcher", "position": [1, 1, 0], "components": [{{"type": "CleanerSystem",
       "fields": {{"scanDirection": {}, "targetFolder": {{"object": "Folder"}}{}}}}}]}}]}})",
                     direction, actions);
}

class CleanerSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }
  void Load(int direction, bool withActions = true) {
    ASSERT_EQ(world.LoadSceneText("Clean", Scene(direction, withActions), "Clean.json"),
              std::nullopt);
    watcher = world.Find("Watcher")->GetComponent<CleanerSystem>();
    log = world.Find("Log")->GetComponent<Recorder>();
  }
  // Neither lookup is checked, so call it after Load and with a name that Scene puts in the
  // folder.
  engine::GameObject& Child(const std::string& name) const {
    return *world.Find("Folder")->FindChild(name);
  }
  std::size_t Runs() const { return log->calls.size(); }
  void Step(int frames) { testing_support::Step(world, frames, kDt); }

  testing_support::TempDir dir;
  engine::World world;
  CleanerSystem* watcher = nullptr;
  Recorder* log = nullptr;
};

// An aggregate with a base: the first value in each brace list fills NamedCase, the rest fill the
// fields below.
struct SideCase : testing_support::NamedCase {
  int direction;
  const char* side;  // the one sprite on that side
  bool hideObject;   // switch its object off rather than its renderer
};

class CleanerSideTest : public CleanerSystemTest, public ::testing::WithParamInterface<SideCase> {};

// Sprites on the other sides, level with the watcher or deeper in the folder never count.
TEST_P(CleanerSideTest, RunsItsListOnceTheLastShownSpriteOnItsSideIsHidden) {
  const SideCase& c = GetParam();
  Load(c.direction);
  // Several frames with everything shown prove that the list does not run early.
  Step(3);
  EXPECT_EQ(Runs(), 0u);
  EXPECT_TRUE(watcher->enabled());

  engine::GameObject& last = Child(c.side);
  // A sprite counts as hidden either way, by its inactive object or by its disabled renderer.
  if (c.hideObject) {
    last.SetActive(false);
  } else {
    last.GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
  }
  Step(1);
  EXPECT_EQ(Runs(), 1u);
  EXPECT_FALSE(watcher->enabled());
  // More frames with the side still empty would expose a second run.
  Step(5);
  EXPECT_EQ(Runs(), 1u);
}

// Directions 0 to 3 mean up, left, down and right of the watcher. With direction 0, the sprite at
// (1, 3) counts for the watcher at (1, 1).
INSTANTIATE_TEST_SUITE_P(Sides, CleanerSideTest,
                         ::testing::Values(SideCase{"Up", 0, "Up", false},
                                           SideCase{"Left", 1, "Left", false},
                                           SideCase{"Down", 2, "Down", false},
                                           SideCase{"Right", 3, "Right", false},
                                           SideCase{"RightByItsObject", 3, "Right", true}),
                         testing_support::CaseName{});

TEST_F(CleanerSystemTest, NothingOnItsSideFromTheStartRunsTheListInTheFirstFrame) {
  Load(3);
  // Hidden before the first step, so the watcher never sees a shown sprite on its side.
  Child("Right").SetActive(false);
  Step(1);
  EXPECT_EQ(Runs(), 1u);
  EXPECT_FALSE(watcher->enabled());
}

TEST_F(CleanerSystemTest, WithoutAListItJustSwitchesItselfOff) {
  Load(1, false);
  Child("Left").SetActive(false);
  Step(2);
  EXPECT_FALSE(watcher->enabled());
  // A missing list must be handled quietly, not reported as an error in the log.
  for (const std::string& line : world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

}  // namespace
