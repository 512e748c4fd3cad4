/*
 * Checks how RoomManager fades a room's sprites in and out through their alpha. The fixture loads
 * a kitchen with sprites at several depths; the first frame makes the room clear, and EnableRoom
 * or DisableRoom then starts a fade routine for each sprite concerned, in the whole room or below
 * an object given as argument. The tests step frame by frame and read the alphas, while the
 * scheduler's routine count tells how many fades still run. Fades may overlap, and then the order
 * in which they write decides the colour.
 */
#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/RoomManager.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::RoomManager;
using testing_support::CallByName;

namespace {

// Sixteen frames a second add up exactly: a 0.5 s fade takes eight of them.
constexpr float kDt = 0.0625f;

// A kitchen with sprites at every depth: on the room itself, on children, below an object
// without a sprite, below an outline, on an inactive child, and a cook who may walk out. The
// garden is no part of it.
constexpr const char* kKitchen = R"({"objects": [
  {"name": "Kitchen", "components": [
     {"type": "RoomManager"},
     {"type": "SpriteRenderer", "fields": {"color": [0.2, 0.4, 0.6, 1]}}],
   "children": [
     {"name": "Wall", "components": [{"type": "SpriteRenderer", "fields": {"color": [1, 0.5, 0.25, 1]}}]},
     {"name": "Stove", "tag": "Outline", "components": [{"type": "SpriteRenderer"}],
      "children": [{"name": "Flame", "components": [{"type": "SpriteRenderer"}]}]},
     {"name": "Shelf", "children": [{"name": "Cup", "components": [{"type": "SpriteRenderer"}]}]},
     {"name": "Cook", "components": [{"type": "SpriteRenderer"}],
      "children": [{"name": "Hat", "components": [{"type": "SpriteRenderer"}]}]},
     {"name": "Ghost", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
  {"name": "Garden", "components": [{"type": "SpriteRenderer"}]}]})";

// The sprites a whole-room fade must reach. Kitchen/Stove is left out for its Outline tag, but its
// child Flame is in: the tag spares only the object that carries it. The inactive Ghost fades too.
const std::vector<std::string> kFaded = {"Kitchen",           "Kitchen/Wall", "Kitchen/Stove/Flame",
                                         "Kitchen/Shelf/Cup", "Kitchen/Cook", "Kitchen/Cook/Hat",
                                         "Kitchen/Ghost"};
const std::vector<std::string> kCook = {"Kitchen/Cook", "Kitchen/Cook/Hat"};

class RoomManagerTest : public ::testing::Test {
 protected:
  // Loads the room without running a frame, so the sprites still have their scene colours. A test
  // has to run the first frame itself before it can count on a clear room.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    ASSERT_EQ(world.LoadSceneText("Kitchen", kKitchen, "Kitchen.json"), std::nullopt);
    room = world.Find("Kitchen")->GetComponent<RoomManager>();
  }

  // Splits the path at its first slash: the front names a root and the rest is looked up below it.
  // Without a slash, substr(0, npos) gives the whole name. Going through the root also reaches the
  // inactive Ghost. The path must lead to an object with a sprite, as nothing here checks for
  // null.
  engine::SpriteRenderer& Sprite(const std::string& path) const {
    const std::size_t slash = path.find('/');
    engine::GameObject* root = FindRoot(path.substr(0, slash));
    engine::GameObject* object =
        slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
    return *object->GetComponent<engine::SpriteRenderer>();
  }
  engine::GameObject* FindRoot(const std::string& name) const {
    for (const auto& root : world.roots()) {
      if (root->name() == name) return root.get();
    }
    return nullptr;
  }
  float Alpha(const std::string& path) const { return Sprite(path).color.a; }
  void Step(int frames) { testing_support::Step(world, frames, kDt); }

  testing_support::TempDir dir;
  engine::World world;
  RoomManager* room = nullptr;
};

TEST_F(RoomManagerTest, FromTheFirstFrameEverySpriteOfTheRoomIsClearExceptOutlines) {
  world.Frame(kDt);
  for (const std::string& path : kFaded) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Alpha(path), 0.0f);
  }
  // Only the alpha is cleared; red, green and blue stay, so a later fade brings back the sprite's
  // own colour.
  EXPECT_EQ(Sprite("Kitchen/Wall").color, glm::vec4(1.0f, 0.5f, 0.25f, 0.0f));
  EXPECT_EQ(Alpha("Kitchen/Stove"), 1.0f);
  EXPECT_EQ(Alpha("Garden"), 1.0f);
  EXPECT_FALSE(room->enable);
  EXPECT_EQ(room->appearanceTime, 0.5f);
  // The room is cleared at once, not by a fade, so nothing is left running.
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

struct FadeCase : testing_support::NamedCase {
  const char* op;
  const char* parent;  // null: no argument
  bool roomShownBefore;
  std::vector<std::string> fading;
  // The flag follows the room as a whole: fading only the cook leaves it as it was.
  bool enableAfter;
};

class RoomFadeTest : public RoomManagerTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(RoomFadeTest, FadesTheSpritesBelowItsArgumentOverTheAppearanceTime) {
  const FadeCase& c = GetParam();
  world.Frame(kDt);
  // A fade out needs a visible room, so one full fade in of eight frames is run first.
  if (c.roomShownBefore) {
    CallByName(*room, "EnableRoom");
    Step(8);
  }
  const float from = c.roomShownBefore ? 1.0f : 0.0f;
  const float to = 1.0f - from;
  const engine::Value arg = c.parent ? engine::Value(world.Find(c.parent)->ref()) : engine::Value();
  CallByName(*room, c.op, arg);
  const std::set<std::string> fading(c.fading.begin(), c.fading.end());
  for (int frame = 1; frame <= 8; ++frame) {
    Step(1);
    const float share = static_cast<float>(frame) / 8.0f;
    for (const std::string& path : kFaded) {
      SCOPED_TRACE(path + " in frame " + std::to_string(frame));
      // A sprite outside the fading set must hold its starting alpha in every frame. In frame 2 of
      // a fade in, the fading ones are at 0 + 1 * 2/8 = 0.25.
      EXPECT_FLOAT_EQ(Alpha(path), fading.contains(path) ? from + (to - from) * share : from);
    }
  }
  EXPECT_EQ(Alpha("Kitchen/Stove"), 1.0f);
  EXPECT_EQ(Alpha("Garden"), 1.0f);
  EXPECT_EQ(room->enable, c.enableAfter);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoomFadeTest,
    ::testing::Values(
        FadeCase{"WholeRoomIn", "EnableRoom", nullptr, false, kFaded, true},
        FadeCase{"RoomByItsOwnObjectIn", "EnableRoom", "Kitchen", false, kFaded, true},
        FadeCase{"CharacterInLeavesTheRoomHidden", "EnableRoom", "Cook", false, kCook, false},
        FadeCase{"WholeRoomOut", "DisableRoom", nullptr, true, kFaded, false},
        FadeCase{"CharacterOutLeavesTheRoomShown", "DisableRoom", "Cook", true, kCook, true}),
    testing_support::CaseName{});

// The newer fade starts from the halfway colour; the older one writes on until its own end, but
// the newer one writes after it in every frame and has the last word.
TEST_F(RoomManagerTest, AFadeBegunHalfwayThroughTheOppositeOneStartsFromWhereItIs) {
  world.Frame(kDt);
  CallByName(*room, "EnableRoom");
  Step(4);
  ASSERT_FLOAT_EQ(Alpha("Kitchen/Wall"), 0.5f);
  const std::size_t oneFadeEach = kFaded.size();
  ASSERT_EQ(world.scheduler().RoutineCount(), oneFadeEach);

  CallByName(*room, "DisableRoom");
  EXPECT_FALSE(room->enable);
  // The opposite fade does not stop the first, so every sprite now has two routines.
  EXPECT_EQ(world.scheduler().RoutineCount(), 2 * oneFadeEach);
  for (int frame = 1; frame <= 8; ++frame) {
    Step(1);
    SCOPED_TRACE(frame);
    // The newer fade spreads the remaining 0.5 over its full eight frames, 0.0625 in each: 0.4375
    // after the first and 0 after the last.
    EXPECT_FLOAT_EQ(Alpha("Kitchen/Wall"), 0.5f - 0.0625f * static_cast<float>(frame));
    EXPECT_FLOAT_EQ(Alpha("Kitchen/Cook/Hat"), 0.5f - 0.0625f * static_cast<float>(frame));
    // The older fades had used four of their eight frames, so they end in frame 4 and the count
    // drops from 14 to 7. The newer ones end in frame 8.
    EXPECT_EQ(world.scheduler().RoutineCount(), frame < 4   ? 2 * oneFadeEach
                                                : frame < 8 ? oneFadeEach
                                                            : 0u);
  }
  // Steps past the end of both fades to show that no late write brings the sprite back.
  Step(4);
  EXPECT_EQ(Alpha("Kitchen/Wall"), 0.0f);
}

TEST_F(RoomManagerTest, ASpriteThatGoesAwayMidFadeEndsItsFadeQuietly) {
  world.Frame(kDt);
  CallByName(*room, "EnableRoom");
  Step(2);
  // The cook goes after two of eight frames, while his fade still has six to run.
  world.Destroy(world.Find("Cook"));
  // Two frames more than the other fades need, so a routine still counted afterwards would be one
  // that failed to end.
  Step(8);
  EXPECT_EQ(world.Find("Cook"), nullptr);
  EXPECT_EQ(Alpha("Kitchen/Wall"), 1.0f);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
  // A routine that touched the lost sprite could end and still leave a complaint, so the log is
  // searched as well.
  for (const std::string& line : world.log().recent()) {
    EXPECT_EQ(line.find("error"), std::string::npos) << line;
  }
}

}  // namespace
