/*
 * Checks when rocks are dropped, how long they live, how they move and where they start. The
 * fixture builds a small level as JSON text, loads it into a World and steps it at a fixed frame
 * time, finding the rocks again by scanning the top-level objects. Load has to come first in a
 * test, since it sets the system pointer and runs the frame after which the system is off. Timing
 * tests then turn it on through Switch, while tests of starting places call SpawnObject directly.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/SpawnRockSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using engine::Rigidbody;
using game::SpawnRockSystem;
using testing_support::Recorder;

namespace {

// The system drops one rock per frame, so this step also sets the rate: 60 rocks for each second
// simulated.
constexpr float kDt = 1.0f / 60.0f;

// "Rocks" drops from the given points with the given sprites; "Switch" and "Unswitch" hold the
// event lists that turn it on and off.
std::string Level(const std::string& points, const std::string& sprites) {
  // Builds an object whose Recorder holds a single event that sets isActive on "Rocks". A bool is
  // formatted as true or false, which is already valid JSON, and the doubled braces come out as
  // single ones.
  const auto wiring = [](const char* name, bool on) {
    return fmt::format(
        R"({{"name": "{}", "components": [{{"type": "Recorder", "fields": {{"events": [
             {{"target": "Rocks", "component": "SpawnRockSystem", "op": "isActive",
               "arg": {}}}]}}}}]}})",
        name, on);
  };
  // Both arguments are pasted in without quotes, so they must be complete JSON arrays, "[]"
  // included.
  return fmt::format(
      R"({{"objects": [
        {{"name": "P0", "position": [0, 50, 0]}},
        {{"name": "P1", "position": [100, 50, 0]}},
        {{"name": "P2", "position": [101, 60, 0]}},
        {{"name": "Rocks", "components": [{{"type": "SpawnRockSystem", "fields": {{
          "isActive": true, "points": {}, "sprites": {}}}}}]}},
        {}, {}]}})",
      points, sprites, wiring("Switch", true), wiring("Unswitch", false));
}

// One level segment, from x = 0 to x = 100 at y = 50.
constexpr const char* kTwoPoints = R"([{"object": "P0"}, {"object": "P1"}])";
// Adds a short, steep second segment, from (100, 50) to (101, 60), that shares P1 with the first.
constexpr const char* kThreePoints = R"([{"object": "P0"}, {"object": "P1"}, {"object": "P2"}])";
constexpr const char* kTwoSprites = R"(["rock1", "rock2"])";

class SpawnRockSystemTest : public ::testing::Test {
 protected:
  // Types and sprites are registered before a test calls Load, because the level text refers to
  // both by name.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    for (const char* name : {"rock1", "rock2"}) {
      world.assets().Add<engine::Sprite>(name,
                                         std::make_shared<engine::Sprite>(engine::Sprite{name}));
    }
  }

  // Returns void because the ASSERT macros need it. The level says isActive is true, but the frame
  // stepped at the end leaves it false, so a test that wants rocks must call Switch(true)
  // afterwards.
  void Load(const std::string& points = kThreePoints, const std::string& sprites = kTwoSprites) {
    ASSERT_EQ(world.LoadSceneText("Level1", Level(points, sprites), "Level1.json"), std::nullopt);
    system = world.Find("Rocks")->GetComponent<SpawnRockSystem>();
    Step();
  }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // Rounds to the nearest whole frame, so a quotient that lands just under 180 for 3 seconds is
  // not cut down to 179.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s / kDt))); }
  void Switch(bool on) {
    world.Find(on ? "Switch" : "Unswitch")->GetComponent<Recorder>()->RunEvents();
  }

  // Rocks are the bodies at the top level of the scene.
  std::vector<GameObject*> Rocks() const {
    // The pointers are borrowed from the world and go stale once a rock's life ends, so fetch them
    // again after stepping.
    std::vector<GameObject*> out;
    for (const auto& root : world.roots()) {
      if (root->GetComponent<Rigidbody>()) out.push_back(root.get());
    }
    return out;
  }

  engine::World world;
  // Null until Load has run; the component belongs to the world.
  SpawnRockSystem* system = nullptr;
};

TEST_F(SpawnRockSystemTest, IsOffOnceItsObjectStarts) {
  Load();
  EXPECT_FALSE(system->isActive);
  Step(10);
  EXPECT_TRUE(Rocks().empty());
}

// Follows the number of living rocks through a whole cycle: filling up, holding steady, draining
// and starting again.
TEST_F(SpawnRockSystemTest, WhileOnAboutFiveSecondsOfFramesOfRocksAreAlive) {
  Load();
  Switch(true);
  Seconds(3.0f);
  // 3 seconds at 60 frames give 180 rocks, none of them old enough to vanish. The margin of 1
  // allows for a frame's difference at the edges.
  EXPECT_NEAR(static_cast<double>(Rocks().size()), 180.0, 1.0);
  Seconds(7.0f);
  // After 10 seconds about 600 have been dropped, but only those of the last 5 seconds remain: 5 *
  // 60 = 300.
  EXPECT_NEAR(static_cast<double>(Rocks().size()), 300.0, 1.0);

  // Switched off, the dropped ones live out their five seconds.
  Switch(false);
  const std::size_t alive = Rocks().size();
  Seconds(2.0f);
  // The oldest 2 seconds' worth, 2 * 60 = 120 rocks, reach their age limit and no new ones replace
  // them.
  EXPECT_NEAR(static_cast<double>(Rocks().size()), static_cast<double>(alive) - 120.0, 1.0);
  // Brings the time since switching off to 5.1 seconds, just past the life of the last rock
  // dropped.
  Seconds(3.1f);
  EXPECT_TRUE(Rocks().empty());

  Switch(true);
  Step(10);
  EXPECT_EQ(Rocks().size(), 10u);
}

TEST_F(SpawnRockSystemTest, ARockFallsAndSpinsTouchingNothing) {
  Load();
  Switch(true);
  Step();
  // Switching off after a single frame leaves exactly one rock to examine.
  Switch(false);
  ASSERT_EQ(Rocks().size(), 1u);
  GameObject& rock = *Rocks().front();
  EXPECT_EQ(rock.name(), "");
  EXPECT_EQ(rock.parent(), nullptr);
  EXPECT_EQ(rock.GetComponent<engine::BoxCollider>(), nullptr);
  const auto* renderer = rock.GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->sprite.name == "rock1" || renderer->sprite.name == "rock2");
  const Rigidbody& body = *rock.GetComponent<Rigidbody>();
  EXPECT_FALSE(body.isKinematic);
  EXPECT_TRUE(body.useGravity);
  EXPECT_FLOAT_EQ(body.mass, 1.0f);
  // The limit is 10 radians turned into degrees, about 573.
  EXPECT_LE(std::abs(body.angularVelocity), glm::degrees(10.0f));
  EXPECT_NE(body.angularVelocity, 0.0f);

  // Position and rotation are copied by value, so they keep the starting state while the rock
  // moves on.
  const glm::vec3 start = rock.transform().position();
  const glm::quat turn = rock.transform().rotation();
  Seconds(1.0f);
  // One second of gravity gives 9.81; the tolerance of 0.2 covers one frame more or less, which is
  // 9.81 / 60, about 0.16.
  EXPECT_NEAR(body.velocity.y, -9.81f, 0.2f);
  // A fall of one second covers about 4.9 units, so 4 leaves room for the stepping.
  EXPECT_LT(rock.transform().position().y, start.y - 4.0f);
  EXPECT_FLOAT_EQ(rock.transform().position().x, start.x);
  EXPECT_NE(rock.transform().rotation(), turn);
}

// Drops straight from the system, before any fall, to see where rocks start.
TEST_F(SpawnRockSystemTest, EverySegmentIsAsLikelyWhateverItsLength) {
  Load();
  constexpr int kDrops = 2000;
  // No frame is stepped between drops, so no rock falls or expires. The system is off here, which
  // shows that SpawnObject does not depend on isActive.
  for (int i = 0; i < kDrops; ++i) system->SpawnObject();
  int onShort = 0;
  std::set<std::string> sprites;
  for (GameObject* rock : Rocks()) {
    const glm::vec3 p = rock->transform().position();
    // Only the short segment reaches past x = 100. A rock exactly on P1 counts as the long one,
    // whose check of y = 50 holds there too.
    if (p.x > 100.0f) {
      ++onShort;
      // The short segment rises 10 for 1 across, so x = 100.5 must give y = 55.
      EXPECT_NEAR(p.y, 50.0f + (p.x - 100.0f) * 10.0f, 1e-3f);
    } else {
      EXPECT_FLOAT_EQ(p.y, 50.0f);
      EXPECT_GE(p.x, 0.0f);
    }
    sprites.insert(rock->GetComponent<engine::SpriteRenderer>()->sprite.name);
  }
  EXPECT_EQ(Rocks().size(), static_cast<std::size_t>(kDrops));
  // Half of them, within about four standard deviations.
  EXPECT_NEAR(onShort, kDrops / 2, 90);
  // Among 2000 drops both names must turn up, so the sprite is picked anew for the rocks and not
  // once for the system.
  EXPECT_EQ(sprites, (std::set<std::string>{"rock1", "rock2"}));
}

TEST_F(SpawnRockSystemTest, WithTwoPointsEveryRockStartsOnTheirSegment) {
  Load(kTwoPoints);
  for (int i = 0; i < 200; ++i) system->SpawnObject();
  for (GameObject* rock : Rocks()) {
    const glm::vec3 p = rock->transform().position();
    EXPECT_FLOAT_EQ(p.y, 50.0f);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, 100.0f);
  }
  EXPECT_EQ(Rocks().size(), 200u);
}

// The first initializer of a case fills the NamedCase base, the next two the JSON arrays handed to
// Load.
struct NoRocks : testing_support::NamedCase {
  const char* points;
  const char* sprites;
};

class SpawnRockSystemNoRocksTest : public SpawnRockSystemTest,
                                   public ::testing::WithParamInterface<NoRocks> {};

TEST_P(SpawnRockSystemNoRocksTest, DropsNothing) {
  Load(GetParam().points, GetParam().sprites);
  Switch(true);
  Step(10);
  // Still on, so the lack of rocks comes from the empty or too short lists and not from the system
  // being off.
  EXPECT_TRUE(system->isActive);
  EXPECT_TRUE(Rocks().empty());
}

// A lone point makes no segment to drop from, so it behaves like an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, SpawnRockSystemNoRocksTest,
                         ::testing::Values(NoRocks{"NoPoints", "[]", kTwoSprites},
                                           NoRocks{"OnePoint", R"([{"object": "P0"}])",
                                                   kTwoSprites},
                                           NoRocks{"NoSprites", kThreePoints, "[]"}),
                         testing_support::CaseName{});

}  // namespace
