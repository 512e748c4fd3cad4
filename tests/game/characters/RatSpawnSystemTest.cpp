#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/RatSpawnSystem.h"
#include "game/level/RoomManager.h"
#include "game/level/SimpleTrigger.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::RatSpawnSystem;
using testing_support::CallByName;

namespace {

// Sixteen frames a second with one fixed step each: a quarter second is exactly four frames.
constexpr float kDt = 0.0625f;
// Left of every room, so that every spot of every room is far enough from a player here.
constexpr glm::vec3 kAway{-200.0f, 0.0f, 0.0f};
// Compared with >=, so a spot exactly 20 units away already counts as far enough.
constexpr float kMinDistance = 20.0f;

// A room at the origin: its two spawn corners and its hole, in its own units.
struct RoomSpec {
  // Also the path to the hole ("Kitchen/Hole") and the key for world.Find, so the rooms of one
  // level need different names. It goes into the JSON unescaped.
  std::string name;
  // In the rooms used here no component of left is above that of right. Equal components pin that
  // axis: both x at 10 put the rat at x = 10.
  glm::vec3 left;
  glm::vec3 right;
  glm::vec3 hole;
  // Used for all three axes. It stretches the corners and the hole as well as the rat, since all
  // of them are children of the room.
  float scale = 1.0f;
  bool managed = false;  // carries a RoomManager
};

struct Level {
  glm::vec3 player = kAway;
  std::vector<RoomSpec> rooms;
  // Seconds between the startle and the run for the first rat; the component raises its own copy
  // by 0.25 with each escape.
  float timeToRun = 0.0f;
  // Units a second before the rat's world scale is applied: 40 at a scale of 1.5 makes 60.
  float ratSpeed = 40.0f;
};

// Gives a JSON array. The text has to read back as the same floats, because the search test
// compares positions for exact equality.
std::string Vec(const glm::vec3& v) {
  return fmt::format("[{}, {}, {}]", v.x, v.y, v.z);
}

// Doubled braces come out as single ones, as fmt keeps single braces for its arguments. An
// unmanaged room gets an empty component list.
std::string RoomText(const RoomSpec& r) {
  return fmt::format(
      R"({{"name": "{0}", "scale": [{1}, {1}, {1}], "components": [{2}], "children": [
           {{"name": "leftRatPos", "position": {3}}}, {{"name": "rightRatPos", "position": {4}}},
           {{"name": "Hole", "position": {5}}}]}})",
      r.name, r.scale, r.managed ? R"({"type": "RoomManager"})" : "", Vec(r.left), Vec(r.right),
      Vec(r.hole));
}

// The player with its zone and body, the rooms, the rat system, and the cheese that rats carry.
std::string SceneText(const Level& level) {
  // Both strings grow in the same loop, so entry i of holePositions is the hole of level.rooms[i].
  // HolePosition, the replayed search and the checks on system->hole count on that order.
  std::string rooms;
  std::string holes;
  for (const RoomSpec& r : level.rooms) {
    // The comma after the last room is valid JSON only because the Rats object follows the rooms
    // in the list.
    rooms += RoomText(r) + ",\n";
    // Here nothing follows the last entry, so the comma goes before each hole but the first.
    holes += fmt::format(R"({}{{"object": "{}/Hole"}})", holes.empty() ? "" : ", ", r.name);
  }
  return fmt::format(
      R"({{"objects": [
  {{"name": "Player", "position": {0},
   "components": [{{"type": "BoxCollider"}}, {{"type": "Rigidbody"}}]}},
  {1}
  {{"name": "Rats", "components": [{{"type": "RatSpawnSystem", "fields": {{
     "ratSprite": "rat", "ratSpeed": {2}, "item": {{"object": "Cheese"}},
     "holePositions": [{3}], "timeToRun": {4}}}}}]}}],
 "templates": [{{"name": "Cheese",
   "components": [{{"type": "SpriteRenderer", "fields": {{"sprite": "cheese"}}}}]}}]}})",
      Vec(level.player), rooms, level.ratSpeed, holes, level.timeToRun);
}

// A wide kitchen round the player's start and a cellar to its right: plenty of spots within
// 20 units of the player and plenty beyond.
const std::vector<RoomSpec> kHouse = {
    {"Kitchen", {-30.0f, 0.0f, -0.5f}, {30.0f, 4.0f, 0.5f}, {0.0f, 0.0f, 0.0f}},
    {"Cellar", {15.0f, -2.0f, 0.0f}, {60.0f, 0.0f, 0.0f}, {40.0f, -2.0f, 0.0f}},
};
// One room right of the hole, 20 to 40 units from it, some height to it.
const RoomSpec kPantry{"Pantry", {20.0f, 0.0f, 0.0f}, {40.0f, 6.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

class RatTest : public ::testing::Test {
 protected:
  // The types and both pictures are in place before a test loads its scene, since the scene text
  // refers to them by name.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    world.clock().fixedDeltaTime = kDt;
    // One unit by half a unit, turned about a point a quarter of the way up.
    auto rat = std::make_shared<engine::Sprite>();
    rat->name = "rat";
    rat->size = {100, 50};
    rat->pivot = {0.5f, 0.25f};
    world.assets().Add<engine::Sprite>("rat", rat);
    auto cheese = std::make_shared<engine::Sprite>();
    cheese->name = "cheese";
    cheese->size = {20, 20};
    world.assets().Add<engine::Sprite>("cheese", cheese);
  }

  // Seeds before loading, so that the draws for the first rat start at the beginning of the seed's
  // sequence; the replayed search needs this. On an error it reports the text and returns false
  // with system and player still null, so callers wrap it in ASSERT_TRUE.
  bool Load(const Level& level, std::uint64_t seed = 1) {
    world.random().Seed(seed);
    const std::optional<std::string> error =
        world.LoadSceneText("Rats", SceneText(level), "Rats.json");
    EXPECT_EQ(error, std::nullopt);
    if (error) return false;
    system = world.Find("Rats")->GetComponent<RatSpawnSystem>();
    player = world.Find("Player");
    return true;
  }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // Gives the clock's time once the condition holds, so two results can be subtracted to measure a
  // wait. An empty result means that the seconds, counted on the world's clock, ran out first.
  std::optional<float> StepUntil(const std::function<bool()>& done, double seconds = 30.0) {
    return testing_support::StepUntil(world, done, seconds, kDt);
  }

  // Null while there is no rat. The raw pointer goes stale when the rat reaches its hole, and
  // RatPosition needs a rat to be there.
  GameObject* Rat() const { return system->rat.get(); }
  glm::vec3 RatPosition() const { return Rat()->transform().position(); }
  glm::vec3 HolePosition(int index) const {
    return system->holePositions[static_cast<std::size_t>(index)]->transform().position();
  }
  // Moves the player in one jump. The rat takes notice only when the world is next stepped.
  void PutPlayer(const glm::vec3& at) { player->transform().SetPosition(at); }

  // Objects named "Rat" anywhere in the scene.
  int RatsInScene() const {
    // Rats are children of their rooms, so counting the roots alone would miss them. The lambda is
    // held in a std::function so that it can call itself.
    int count = 0;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
      if (o.name() == "Rat") ++count;
      for (const auto& child : o.children()) walk(*child);
    };
    for (const auto& root : world.roots()) walk(*root);
    return count;
  }
  // The rat system writes the name of whoever startles a rat.
  long Startles() {
    const auto& lines = world.log().recent();
    // Compares whole lines, so a longer message that merely mentions the player isn't counted.
    return std::count(lines.begin(), lines.end(), "Player");
  }

  // Puts the player on the rat and steps until the rat has gone into its hole; gives the rat
  // that came next, if any.
  GameObject* Startle() {
    // Holds on to this very rat: by the time it has gone, system->rat may already name its
    // successor. The player is left where it startled the rat, and the next spot is searched from
    // there.
    const engine::Ref<GameObject> old = system->rat;
    PutPlayer(old->transform().position());
    StepUntil([&] { return !old; });
    return Rat();
  }

  // Declared before the world, so it is destroyed after it and the world's folders stay valid for
  // as long as the world lives.
  testing_support::TempDir dir;
  engine::World world;
  // Set by Load. The world owns both objects; these are plain pointers into it.
  RatSpawnSystem* system = nullptr;
  GameObject* player = nullptr;
};

// ---- the rat as it is built ------------------------------------------------------------------

struct FacingCase : testing_support::NamedCase {
  float spotX;  // both corners share it, so the rat stands there
  float holeX;
  float scaleX;
};

class RatBuildTest : public RatTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(RatBuildTest, TheRatIsBuiltInItsRoomWithPictureZoneTriggerFacingAndItem) {
  const FacingCase& c = GetParam();
  Level level;
  // The corners differ only in y, so x is known exactly while y can be anything from 0 to 1.
  level.rooms = {{"Kitchen", {c.spotX, 0.0f, 0.0f}, {c.spotX, 1.0f, 0.0f}, {c.holeX, 0.0f, 0.0f}}};
  ASSERT_TRUE(Load(level));
  Step();

  GameObject* rat = Rat();
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_EQ(rat->name(), "Rat");
  EXPECT_EQ(rat->parent(), world.Find("Kitchen"));
  EXPECT_EQ(system->hole, 0);
  EXPECT_FLOAT_EQ(RatPosition().x, c.spotX);
  EXPECT_GE(RatPosition().y, 0.0f);
  EXPECT_LE(RatPosition().y, 1.0f);
  // The sign of the x scale carries the facing. A spot at 10 with its hole at 30 gives -1.5, and a
  // spot level with its hole counts as being on the right and gives 1.5.
  EXPECT_EQ(rat->transform().localScale(), glm::vec3(c.scaleX, 1.5f, 1.5f));

  auto* sprite = rat->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sprite.name, "rat");
  // The picture's width and height, two units deep, centred on the picture about its pivot.
  auto* zone = rat->GetComponent<engine::BoxCollider>();
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->isTrigger());
  // The picture of 100 by 50 pixels comes out as 1 by 0.5 units. These are local sizes, before the
  // rat's scale of 1.5.
  EXPECT_EQ(zone->size(), glm::vec3(1.0f, 0.5f, 2.0f));
  // The pivot lies a quarter of the way up a height of 0.5, at 0.125; the middle lies at 0.25, so
  // the centre is 0.125 above the pivot.
  EXPECT_EQ(zone->center(), glm::vec3(0.0f, 0.125f, 0.0f));
  auto* trigger = rat->GetComponent<game::SimpleTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->type, game::SimpleTrigger::TriggerType::reaction);
  ASSERT_EQ(trigger->targets.size(), 1u);
  EXPECT_EQ(trigger->targets[0].get(), player);
  // Shows only that something listens; the startle tests check what the listener does.
  EXPECT_FALSE(trigger->Notify.empty());

  ASSERT_EQ(rat->children().size(), 1u);
  const GameObject& cheese = *rat->children()[0];
  EXPECT_EQ(cheese.name(), "Cheese(Clone)");
  EXPECT_EQ(cheese.transform().localPosition(), glm::vec3(0.0f, 0.0f, -0.01f));
  // Local to the rat, so in a room of scale 1 the cheese is drawn at 0.5 * 1.5 = 0.75 of its own
  // height.
  EXPECT_EQ(cheese.transform().localScale(), glm::vec3(0.5f));
  auto* cheeseSprite = cheese.GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(cheeseSprite, nullptr);
  EXPECT_EQ(cheeseSprite->sprite.name, "cheese");
}

INSTANTIATE_TEST_SUITE_P(
    Facing, RatBuildTest,
    ::testing::Values(FacingCase{"LeftOfItsHoleItIsMirrored", 10.0f, 30.0f, -1.5f},
                      FacingCase{"RightOfItsHoleItFacesRight", 30.0f, 10.0f, 1.5f},
                      FacingCase{"RightAboveItsHoleItFacesRight", 20.0f, 20.0f, 1.5f}),
    testing_support::CaseName());

// ---- never near the player -------------------------------------------------------------------

TEST_F(RatTest, NoRatIsEverPlacedWithin20UnitsOfThePlayer) {
  // Each seed gives one first rat and three successors, so 50 seeds check 200 placements.
  constexpr int kSeeds = 50;
  constexpr int kEscapes = 3;
  int placed = 0;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    Level level;
    level.player = {0.0f, 1.0f, 0.0f};
    level.rooms = kHouse;
    // At 400 * 1.5 = 600 units a second even the 30 or so units from a kitchen corner to its hole
    // take about 0.05 seconds, less than one frame, which keeps the 150 escapes short.
    level.ratSpeed = 400.0f;
    ASSERT_TRUE(Load(level, seed));
    Step();
    ASSERT_NE(Rat(), nullptr);
    EXPECT_GE(glm::distance(RatPosition(), level.player), kMinDistance);
    ++placed;
    for (int escape = 0; escape < kEscapes; ++escape) {
      // Read before Startle, because afterwards RatPosition speaks of the next rat.
      const glm::vec3 startledAt = RatPosition();
      ASSERT_NE(Startle(), nullptr);
      // The player has not moved since it startled the last rat.
      ASSERT_EQ(player->transform().position(), startledAt);
      // Measured from where the player stands now, not from where it began: a search that
      // remembered the starting position would fail here.
      EXPECT_GE(glm::distance(RatPosition(), startledAt), kMinDistance);
      EXPECT_EQ(Rat()->parent(), system->holePositions[system->hole]->parent());
      EXPECT_EQ(RatsInScene(), 1);
      ++placed;
    }
  }
  EXPECT_EQ(placed, kSeeds * (kEscapes + 1));
}

// ---- where the rat stands ----------------------------------------------------------------------

struct PlaceCase : testing_support::NamedCase {
  std::vector<RoomSpec> rooms;
  float nearest;  // the least distance from the player a rat may stand at
};

class RatSearchTest : public RatTest, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  // Between the two spawn corners of the room that holds the rat's hole.
  static void ExpectInsideItsRoom(const GameObject& rat, const GameObject& room) {
    const glm::vec3 l = room.FindChild("leftRatPos")->transform().position();
    const glm::vec3 r = room.FindChild("rightRatPos")->transform().position();
    const glm::vec3 p = rat.transform().position();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(p[axis], std::min(l[axis], r[axis])) << "axis " << axis;
      EXPECT_LE(p[axis], std::max(l[axis], r[axis])) << "axis " << axis;
    }
  }
};

// Whatever the draws, the rat stands inside the room of its hole and, where any spot of the
// rooms is 20 units from the player, at least that far; where none is, in the far part of its
// room rather than anywhere in it.
TEST_P(RatSearchTest, TheRatStandsInsideItsHolesRoomFarFromThePlayer) {
  const PlaceCase& c = GetParam();
  const glm::vec3 start{0.0f, 0.0f, 0.0f};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    Level level;
    level.player = start;
    level.rooms = c.rooms;
    ASSERT_TRUE(Load(level, seed));
    Step();
    ASSERT_NE(Rat(), nullptr);
    const GameObject& room = *system->holePositions[system->hole]->parent();
    EXPECT_EQ(Rat()->parent(), &room);
    ExpectInsideItsRoom(*Rat(), room);
    EXPECT_GE(glm::distance(RatPosition(), start), c.nearest);
    EXPECT_EQ(RatsInScene(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RatSearchTest,
    ::testing::Values(
        PlaceCase{"EveryRoomFar",
                  {{"Attic", {30.0f, 0.0f, 0.0f}, {50.0f, 2.0f, 0.0f}, {40.0f, 0.0f, 0.0f}}},
                  kMinDistance},
        PlaceCase{"OneOfTwoRoomsFar",
                  {{"Hall", {-5.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                   {"Attic", {30.0f, 0.0f, 0.0f}, {50.0f, 2.0f, 0.0f}, {40.0f, 0.0f, 0.0f}}},
                  kMinDistance},
        PlaceCase{"OnlyTheEndsOfTheRoomFar",
                  {{"Corridor", {-25.0f, 0.0f, -1.0f}, {25.0f, 2.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}},
                  kMinDistance},
        // Every spot within 5.4 units: most lie nearer than 3.5.
        PlaceCase{"EveryRoomNear",
                  {{"Hall", {-5.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}},
                  3.5f}),
    testing_support::CaseName());

// A fallback rat is a rat like any other: startled, it runs, and the next one falls back too.
TEST_F(RatTest, WithEveryRoomNearThePlayerRatsStillComeAndGo) {
  Level level;
  level.player = {0.0f, 0.0f, 0.0f};
  // No two spots in this room are more than about 10.2 units apart, so wherever the last rat was
  // startled, all 32 draws for the next one are near.
  level.rooms = {{"Hall", {-5.0f, 0.0f, 0.0f}, {5.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}};
  ASSERT_TRUE(Load(level));
  Step();
  for (int escape = 0; escape < 3; ++escape) {
    ASSERT_NE(Rat(), nullptr);
    ASSERT_NE(Startle(), nullptr);
    EXPECT_EQ(RatsInScene(), 1);
  }
  EXPECT_EQ(Startles(), 3);
}

// ---- waiting and running ---------------------------------------------------------------------

TEST_F(RatTest, EachEscapeMakesTheNextRatWaitAQuarterSecondLonger) {
  Level level;
  level.rooms = {kPantry};
  level.timeToRun = 0.5f;
  ASSERT_TRUE(Load(level));
  Step();
  for (int escape = 0; escape < 3; ++escape) {
    SCOPED_TRACE(fmt::format("escape {}", escape));
    // The waits are 0.5, 0.75 and 1 second, that is 8, 12 and 16 frames. Being whole frames, they
    // can be compared without a tolerance for rounding up to the next frame.
    const float expectedWait = 0.5f + 0.25f * static_cast<float>(escape);
    EXPECT_FLOAT_EQ(system->timeToRun, expectedWait);
    const engine::Ref<GameObject> rat = system->rat;
    const glm::vec3 spot = RatPosition();
    PutPlayer(spot);
    const long before = Startles();
    // The startle's own time is the start of the wait, so the frames the trigger needs to notice
    // the player aren't counted in.
    const std::optional<float> startled = StepUntil([&] { return Startles() > before; });
    const std::optional<float> runs =
        StepUntil([&] { return rat->transform().position() != spot; });
    ASSERT_TRUE(startled && runs);
    EXPECT_FLOAT_EQ(*runs - *startled, expectedWait);
    // The pantry is only about 20 units wide, so with the player still in it the next search would
    // mostly fall back and might put the new rat close by. From far away the first draw is taken.
    PutPlayer(kAway);
    StepUntil([&] { return !rat; });
  }
  EXPECT_FLOAT_EQ(system->timeToRun, 0.5f + 0.75f);
  EXPECT_EQ(Startles(), 3);
}

struct SpeedCase : testing_support::NamedCase {
  float roomScale;
  // The rat's own 1.5 times the room's scale, so 3 in a room of scale 2.
  float worldScaleY;  // of the rat
};

class RatSpeedTest : public RatTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RatSpeedTest, TheRatRunsStraightToItsHoleAtItsSpeedTimesItsWorldScale) {
  const SpeedCase& c = GetParam();
  Level level;
  RoomSpec pantry = kPantry;
  pantry.scale = c.roomScale;
  level.rooms = {pantry};
  level.ratSpeed = 10.0f;
  ASSERT_TRUE(Load(level));
  Step();
  const engine::Ref<GameObject> rat = system->rat;
  ASSERT_FLOAT_EQ(rat->transform().lossyScale().y, c.worldScaleY);
  const glm::vec3 spot = RatPosition();
  const glm::vec3 hole = HolePosition(0);
  // Distance and speed both grow with the room. A spot at local x 30, level with the hole, is 30
  // units away at 15 units a second in the plain room and 60 units away at 30 a second in the
  // doubled one: 2 seconds either way.
  const float expectedTime = glm::distance(spot, hole) / (10.0f * c.worldScaleY);

  PutPlayer(spot);
  std::vector<glm::vec3> path;
  const std::optional<float> runs = StepUntil([&] { return rat->transform().position() != spot; });
  ASSERT_TRUE(runs);
  std::optional<float> arrived;
  // The position is read before each step, while the rat is known to exist, since the step may be
  // the one that removes it.
  while (rat && !arrived) {
    path.push_back(rat->transform().position());
    Step();
    if (!rat) arrived = world.clock().time();
  }
  ASSERT_TRUE(arrived);
  // Both times are seen only at the end of a frame, so they can differ from the exact run by up to
  // one frame.
  EXPECT_NEAR(*arrived - *runs, expectedTime, kDt);
  // On the straight line from where it stood to the hole, nearer the hole each frame.
  float last = glm::distance(spot, hole);
  for (const glm::vec3& p : path) {
    // A point lies on the straight stretch between two others exactly when its distances to them
    // add up to the whole; a detour makes the sum larger. The tolerance takes up float rounding.
    EXPECT_NEAR(glm::distance(spot, p) + glm::distance(p, hole), glm::distance(spot, hole), 1e-3f);
    EXPECT_LT(glm::distance(p, hole), last);
    last = glm::distance(p, hole);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RatSpeedTest,
                         ::testing::Values(SpeedCase{"InAPlainRoom", 1.0f, 1.5f},
                                           SpeedCase{"InARoomOfTwiceTheScale", 2.0f, 3.0f}),
                         testing_support::CaseName());

// ---- two runs at once ------------------------------------------------------------------------

class RatTwoRunsTest : public RatTest {
 protected:
  void SetUp() override {
    RatTest::SetUp();
    // A wait of one second, 16 frames, leaves room for a second startle before the rat moves. At
    // 15 units a second the run then takes at least 20 / 15, or about 1.3 seconds.
    ASSERT_TRUE(Load(Level{.rooms = {kPantry}, .timeToRun = 1.0f, .ratSpeed = 10.0f}));
    Step();
    first = system->rat;
    spot = RatPosition();
  }

  // The player walks onto the rat twice while it still waits, then goes far away.
  void StartleTwiceBeforeItRuns() {
    PutPlayer(spot);
    Step();
    // The player has to leave the zone and come back for a second startle. The whole sequence
    // takes four frames, a quarter second, so the rat is still waiting at the end.
    PutPlayer(kAway);
    Step(2);
    PutPlayer(spot);
    Step();
    PutPlayer(kAway);
    ASSERT_EQ(Startles(), 2);
  }

  // The player walks onto the rat, and walks onto it again while it runs, so that the second
  // run starts after the first has arrived; then it goes far away.
  void StartleAgainWhileItRuns() {
    const float run = glm::distance(spot, HolePosition(0)) / (10.0f * 1.5f);
    PutPlayer(spot);
    Step();
    ASSERT_EQ(Startles(), 1);
    // Startle time, plus the one-second wait, plus the run. Half a second before this the rat is
    // certainly running, and a second wait begun then ends about half a second after the first run
    // arrives.
    const float arrival = world.clock().time() + 1.0f + run;
    ASSERT_TRUE(StepUntil([&] { return world.clock().time() >= arrival - 0.5f; }));
    ASSERT_TRUE(first);
    PutPlayer(first->transform().position());
    Step();
    ASSERT_EQ(Startles(), 2);
    // The second run's wait is measured from here.
    secondStartle = world.clock().time();
    PutPlayer(kAway);
  }

  engine::Ref<GameObject> first;
  glm::vec3 spot{0.0f};
  float secondStartle = 0.0f;
};

TEST_F(RatTwoRunsTest, TheOtherRunCarriesOnWithTheNewRatFromWhereThatRatStands) {
  // An ASSERT inside a helper leaves only the helper, so the test has to check for a fatal failure
  // itself and stop.
  ASSERT_NO_FATAL_FAILURE(StartleAgainWhileItRuns());
  ASSERT_TRUE(StepUntil([&] { return !first; }));
  const engine::Ref<GameObject> second = system->rat;
  ASSERT_TRUE(second);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_FLOAT_EQ(system->timeToRun, 1.25f);

  // Nobody comes near the new rat, yet it runs when the second run's wait is over.
  const glm::vec3 placed = second->transform().position();
  const std::optional<float> runs =
      StepUntil([&] { return second->transform().position() != placed; });
  ASSERT_TRUE(runs);
  // One second, not 1.25: the second startle came before the first escape raised the wait, and its
  // run keeps the earlier length.
  EXPECT_FLOAT_EQ(*runs - secondStartle, 1.0f);
  const glm::vec3 hole = HolePosition(system->hole);
  while (second) {
    const glm::vec3 p = second->transform().position();
    EXPECT_NEAR(glm::distance(placed, p) + glm::distance(p, hole), glm::distance(placed, hole),
                1e-3f);
    Step();
  }

  ASSERT_TRUE(system->rat);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_FLOAT_EQ(system->timeToRun, 1.5f);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
  const glm::vec3 third = RatPosition();
  // 40 frames are 2.5 seconds, longer than the wait of 1.5 seconds now in force, so a run left
  // over by mistake would have moved the third rat by then.
  Step(40);
  EXPECT_EQ(RatPosition(), third);
}

// Both runs chase the same rat along one line: they arrive within a frame of each other, and
// each counts as an escape.
TEST_F(RatTwoRunsTest, TwoRunsOfOneRatBeforeItRunsEachCountAsAnEscape) {
  ASSERT_NO_FATAL_FAILURE(StartleTwiceBeforeItRuns());
  ASSERT_EQ(system->rat, first);

  // Waits for the routines rather than for the rat, because the first arrival alone would not show
  // that the second run had ended too.
  ASSERT_TRUE(StepUntil([&] { return world.scheduler().RoutineCount() == 0; }));
  EXPECT_FALSE(first);
  ASSERT_TRUE(system->rat);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_FLOAT_EQ(system->timeToRun, 1.5f);
  const glm::vec3 last = RatPosition();
  Step(40);
  EXPECT_EQ(RatPosition(), last);
}

// The hole moves off once the first run has set out, so the later run, timed from further
// away, is still going when the first arrives: from then on it drags the new rat along its own
// line to the hole.
TEST_F(RatTwoRunsTest, ARunStillGoingWhenTheOtherArrivesDragsTheNewRatAlongItsOwnLine) {
  ASSERT_NO_FATAL_FAILURE(StartleTwiceBeforeItRuns());
  ASSERT_TRUE(StepUntil([&] { return first->transform().position() != spot; }));
  GameObject& hole = *system->holePositions[0];
  hole.transform().SetPosition({-20.0f, 0.0f, 0.0f});

  // Begins with the waiting spot and gathers where the first rat stood in each frame. The later
  // run sets out from one of these places, and the test doesn't need to know which.
  std::vector<glm::vec3> firstPath{spot};
  while (first) {
    firstPath.push_back(first->transform().position());
    Step();
  }
  const engine::Ref<GameObject> second = system->rat;
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(system->timeToRun, 1.25f);
  const glm::vec3 placed = second->transform().position();
  Step();
  ASSERT_TRUE(second);
  const glm::vec3 dragged = second->transform().position();
  EXPECT_NE(dragged, placed);
  const glm::vec3 to = hole.transform().position();
  // Tries each recorded place as the start of the later run's line; one that has the dragged rat
  // between it and the moved hole is enough.
  const bool onALineFromTheFirstRatsPath =
      std::any_of(firstPath.begin(), firstPath.end(), [&](const glm::vec3& from) {
        return std::abs(glm::distance(from, dragged) + glm::distance(dragged, to) -
                        glm::distance(from, to)) < 1e-3f;
      });
  EXPECT_TRUE(onALineFromTheFirstRatsPath);

  ASSERT_TRUE(StepUntil([&] { return !second; }));
  EXPECT_TRUE(system->rat);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_FLOAT_EQ(system->timeToRun, 1.5f);
  EXPECT_EQ(world.scheduler().RoutineCount(), 0u);
}

TEST_F(RatTwoRunsTest, WithRespawningStoppedTheLaterRunFindsNoRatAndEndsQuietly) {
  ASSERT_NO_FATAL_FAILURE(StartleAgainWhileItRuns());
  CallByName(*system, "Disable");
  ASSERT_TRUE(StepUntil([&] { return !first; }));
  // The first run has ended and the second is still pending, with no rat left for it.
  EXPECT_EQ(world.scheduler().RoutineCount(), 1u);
  ASSERT_TRUE(StepUntil([&] { return world.scheduler().RoutineCount() == 0; }));
  EXPECT_FALSE(system->rat);
  EXPECT_EQ(RatsInScene(), 0);
  // Just one escape is counted, 1.0 + 0.25: the run that found no rat adds nothing.
  EXPECT_FLOAT_EQ(system->timeToRun, 1.25f);
}

// ---- stopping the respawn --------------------------------------------------------------------

enum class DisableAt { BeforeTheRatIsStartled, WhileItWaits, WhileItRuns };

struct DisableCase : testing_support::NamedCase {
  DisableAt when;
};

class RatDisableTest : public RatTest, public ::testing::WithParamInterface<DisableCase> {};

// Disabling is tried at three moments of one escape. At none of them does it call off the run or
// its count; it only keeps a new rat from coming.
TEST_P(RatDisableTest, TheRatStillVanishesNoneFollowsAndTheWaitStillGrows) {
  const DisableAt when = GetParam().when;
  ASSERT_TRUE(Load(Level{.rooms = {kPantry}, .timeToRun = 0.5f, .ratSpeed = 10.0f}));
  Step();
  const engine::Ref<GameObject> rat = system->rat;
  const glm::vec3 spot = RatPosition();
  if (when == DisableAt::BeforeTheRatIsStartled) CallByName(*system, "Disable");
  PutPlayer(spot);
  Step();
  ASSERT_EQ(Startles(), 1);
  if (when == DisableAt::WhileItWaits) CallByName(*system, "Disable");
  ASSERT_TRUE(StepUntil([&] { return rat->transform().position() != spot; }));
  if (when == DisableAt::WhileItRuns) CallByName(*system, "Disable");
  EXPECT_FALSE(system->enable);

  ASSERT_TRUE(StepUntil([&] { return !rat; }));
  EXPECT_FALSE(system->rat);
  EXPECT_EQ(RatsInScene(), 0);
  EXPECT_FLOAT_EQ(system->timeToRun, 0.75f);
  // Five seconds, far beyond the wait of 0.75, to show that no rat comes late.
  Step(80);
  EXPECT_EQ(RatsInScene(), 0);
}

INSTANTIATE_TEST_SUITE_P(When, RatDisableTest,
                         ::testing::Values(DisableCase{"BeforeTheRatIsStartled",
                                                       DisableAt::BeforeTheRatIsStartled},
                                           DisableCase{"WhileItWaits", DisableAt::WhileItWaits},
                                           DisableCase{"WhileItRuns", DisableAt::WhileItRuns}),
                         testing_support::CaseName());

// ---- hidden rooms ----------------------------------------------------------------------------

struct RoomCase : testing_support::NamedCase {
  bool shown;
  float alpha;  // of the rat born in the room, and of its item
};

class RatRoomTest : public RatTest, public ::testing::WithParamInterface<RoomCase> {
 protected:
  static std::vector<float> Alphas(const GameObject& rat) {
    return {rat.GetComponent<engine::SpriteRenderer>()->color.a,
            rat.children()[0]->GetComponent<engine::SpriteRenderer>()->color.a};
  }
};

// A rat born in a hidden room is hidden with its item from the frame it is born in, the first
// rat as much as those that follow; in a shown room it shows.
TEST_P(RatRoomTest, ARatBornInAHiddenRoomIsHiddenFromItsFirstFrame) {
  const RoomCase& c = GetParam();
  RoomSpec pantry = kPantry;
  pantry.managed = true;
  ASSERT_TRUE(Load(Level{.rooms = {pantry}}));
  auto* room = world.Find("Pantry")->GetComponent<game::RoomManager>();
  Step();
  ASSERT_NE(Rat(), nullptr);
  EXPECT_EQ(Alphas(*Rat()), (std::vector<float>{0.0f, 0.0f}));
  if (c.shown) {
    CallByName(*room, "EnableRoom");
    Step(16);
  }
  ASSERT_EQ(room->enable, c.shown);

  GameObject* rat = Startle();
  ASSERT_NE(rat, nullptr);
  EXPECT_EQ(Alphas(*rat), (std::vector<float>{c.alpha, c.alpha}));
  Step(8);
  EXPECT_EQ(Alphas(*rat), (std::vector<float>{c.alpha, c.alpha}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RatRoomTest,
                         ::testing::Values(RoomCase{"HiddenRoom", false, 0.0f},
                                           RoomCase{"ShownRoom", true, 1.0f}),
                         testing_support::CaseName());

// ---- by name ---------------------------------------------------------------------------------

TEST_F(RatTest, EveryOperationAndRoutineIsReachableByName) {
  // Operations are listed as type and name joined by a dot.
  const auto names = engine::Registry::Get().OperationNames();
  for (const char* op :
       {"RatSpawnSystem.Disable", "RatSpawnSystem.Handler", "RatSpawnSystem.ToHole"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), op), names.end()) << op;
  }
}

struct ByNameCase : testing_support::NamedCase {
  const char* op;
  // Empty for an operation called without an argument; otherwise it is passed on and must turn up
  // in the log.
  std::optional<std::string> message;
};

class RatByNameTest : public RatTest, public ::testing::WithParamInterface<ByNameCase> {};

TEST_P(RatByNameTest, AnEventListSendsTheRatIntoItsHoleWithoutThePlayer) {
  const ByNameCase& c = GetParam();
  ASSERT_TRUE(Load(Level{.rooms = {kPantry}, .timeToRun = 0.25f}));
  Step();
  const engine::Ref<GameObject> rat = system->rat;
  CallByName(*system, c.op, c.message ? engine::Value(*c.message) : engine::Value());
  EXPECT_EQ(world.log().Contains("Somebody"), c.message.has_value());
  // Five seconds are ample: the wait is 0.25, and the longest run, about 40.4 units at 60 a
  // second, takes under 0.7.
  ASSERT_TRUE(StepUntil([&] { return !rat; }, 5.0));
  EXPECT_TRUE(system->rat);
  EXPECT_EQ(RatsInScene(), 1);
  EXPECT_FLOAT_EQ(system->timeToRun, 0.5f);
  EXPECT_EQ(Startles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RatByNameTest,
                         ::testing::Values(ByNameCase{"HandlerWritesTheMessage", "Handler",
                                                      "Somebody"},
                                           ByNameCase{"ToHoleStartsARun", "ToHole", std::nullopt}),
                         testing_support::CaseName());

// ---- what cannot work ------------------------------------------------------------------------

struct SpawnFailureCase : testing_support::NamedCase {
  // Pasted as it stands into the scene's object list, so it can hold several objects with commas
  // between them.
  const char* objects;  // placed before the rat system
  const char* hole;     // the path of its one hole
  const char* error;
};

class RatSpawnFailureTest : public RatTest,
                            public ::testing::WithParamInterface<SpawnFailureCase> {};

TEST_P(RatSpawnFailureTest, ASpawnWithoutBothCornersMakesNoRatAndSaysWhy) {
  const SpawnFailureCase& c = GetParam();
  // Written out here because SceneText gives each room both corners, and these cases need one
  // missing or out of place.
  const std::string scene = fmt::format(
      R"({{"objects": [{{"name": "Player"}}, {},
  {{"name": "Rats", "components": [{{"type": "RatSpawnSystem", "fields": {{"ratSprite": "rat",
     "ratSpeed": 1, "item": {{"object": "Cheese"}}, "holePositions": [{{"object": "{}"}}]}}}}]}}],
 "templates": [{{"name": "Cheese"}}]}})",
      c.objects, c.hole);
  // The scene itself loads without an error. The trouble shows only when a rat is to be placed,
  // and is then reported in the log.
  ASSERT_EQ(world.LoadSceneText("Rats", scene, "Rats.json"), std::nullopt);
  system = world.Find("Rats")->GetComponent<RatSpawnSystem>();
  Step(2);
  EXPECT_FALSE(system->rat);
  EXPECT_EQ(RatsInScene(), 0);
  EXPECT_TRUE(world.log().Contains(c.error)) << c.error;
}

// Corners count only as direct children of the hole's parent: one below the Shelf isn't found, and
// a hole at the top level has no room even with both corners beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatSpawnFailureTest,
    ::testing::Values(
        SpawnFailureCase{
            "NoLeftCorner",
            R"({"name": "Room", "children": [{"name": "rightRatPos"}, {"name": "Hole"}]})",
            "Room/Hole", "room 'Room' has no child \"leftRatPos\""},
        SpawnFailureCase{
            "NoRightCorner",
            R"({"name": "Room", "children": [{"name": "leftRatPos"}, {"name": "Hole"}]})",
            "Room/Hole", "room 'Room' has no child \"rightRatPos\""},
        SpawnFailureCase{"ACornerFurtherDownDoesNotCount",
                         R"({"name": "Room", "children": [{"name": "leftRatPos"}, {"name": "Hole"},
                             {"name": "Shelf", "children": [{"name": "rightRatPos"}]}]})",
                         "Room/Hole", "room 'Room' has no child \"rightRatPos\""},
        SpawnFailureCase{"HoleInNoRoom",
                         R"({"name": "Hole"}, {"name": "leftRatPos"}, {"name": "rightRatPos"})",
                         "Hole", "hole 'Hole' is in no room"}),
    testing_support::CaseName());

struct RefusedCase : testing_support::NamedCase {
  // The inside of the component's "fields" object, without its braces.
  const char* fields;
  const char* error;
};

class RatRefusedTest : public RatTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RatRefusedTest, SettingsThatCannotWorkAreRefusedWhenTheSceneLoads) {
  const RefusedCase& c = GetParam();
  const std::string scene = fmt::format(
      R"({{"objects": [{{"name": "Room", "children": [{{"name": "Hole"}}]}},
  {{"name": "Rats", "components": [{{"type": "RatSpawnSystem", "fields": {{{}}}}}]}}],
 "templates": [{{"name": "Cheese"}}]}})",
      c.fields);
  // Unlike a missing corner, a setting that can't work makes loading itself fail, and no Rats
  // object is left in the world.
  const std::optional<std::string> error = world.LoadSceneText("Rats", scene, "Rats.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(std::string("object 'Rats': component 'RatSpawnSystem': ") + c.error),
            std::string::npos)
      << *error;
  EXPECT_EQ(world.Find("Rats"), nullptr);
}

// Each case leaves out one of the four settings and fills in the others, so the message can only
// be about that one. A missing speed is reported as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatRefusedTest,
    ::testing::Values(
        RefusedCase{"NoHoles", R"("ratSprite": "rat", "ratSpeed": 1, "item": {"object": "Cheese"})",
                    "\"holePositions\" has no hole"},
        RefusedCase{"NoPicture",
                    R"("ratSpeed": 1, "item": {"object": "Cheese"},
                      "holePositions": [{"object": "Room/Hole"}])",
                    "\"ratSprite\" is not set"},
        RefusedCase{
            "NoItem",
            R"("ratSprite": "rat", "ratSpeed": 1, "holePositions": [{"object": "Room/Hole"}])",
            "\"item\" is not set"},
        RefusedCase{"StandingStill",
                    R"("ratSprite": "rat", "item": {"object": "Cheese"},
                      "holePositions": [{"object": "Room/Hole"}])",
                    "\"ratSpeed\" 0 is not above 0"}),
    testing_support::CaseName());

}  // namespace
