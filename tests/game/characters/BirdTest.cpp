#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/Bird.h"
#include "game/core/GameManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::Bird;

namespace {

using testing_support::kDt;
constexpr float kAway = -1000.0f;

// Where the borders of the strip stand; the player stands at x = 0, where the bird rests.
struct Strip {
  float left = -200.0f;
  float right = 200.0f;
};

// The components of a resting bird with its clips and any other fields.
std::string BirdComponents(const std::string& clips, const std::string& extra = "") {
  return fmt::format(
      R"([{{"type": "Animator"}}, {{"type": "AudioSource"}},
          {{"type": "BoxCollider", "fields": {{"isTrigger": true, "size": [2, 2, 2]}}}},
          {{"type": "Bird", "fields": {{"clips": {}{}}}}}])",
      clips, extra);
}

// A level with the game manager, the player far to the left, the two borders, one bird
// resting at (0, 0.5, -0.1) and the template of replacement birds.
std::string Level(const Strip& strip, const std::string& clips = R"(["chirp1", "chirp2"])",
                  const std::string& birdFields = "") {
  // The template's own bird needs no template: a copy is given the one it was made from.
  const std::string wiring = R"(, "birdTemplate": {"object": "BirdTemplate"},
      "leftBorder": {"object": "Left"}, "rightBorder": {"object": "Right"})";
  return fmt::format(
      R"({{"objects": [
        {{"name": "GameManager", "components": [{{"type": "GameManager",
                                                 "fields": {{"mixer": "GameMixer"}}}}]}},
        {{"name": "Player", "position": [{}, 0.5, 0], "components": [
          {{"type": "BoxCollider", "fields": {{"size": [1, 1, 1]}}}}, {{"type": "Rigidbody"}}]}},
        {{"name": "Left", "position": [{}, 3, 7]}},
        {{"name": "Right", "position": [{}, -3, 9]}},
        {{"name": "Bird", "position": [0, 0.5, -0.1], "components": {}}}],
       "templates": [{{"name": "BirdTemplate", "components": {}}}]}})",
      kAway, strip.left, strip.right, BirdComponents(clips, wiring + birdFields),
      BirdComponents(clips));
}

class BirdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    chirps = {testing_support::AddClip(world, "chirp1", 0.1f),
              testing_support::AddClip(world, "chirp2", 0.1f)};
  }

  void Load(const std::string& json) {
    ASSERT_EQ(world.LoadSceneText("Level1", json, "Level1.json"), std::nullopt);
    // One frame lets the loaded objects start; the bird's random values are read after it.
    Step();
  }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // Rounding matters because a quotient such as 1.9 / 0.02 may come out just under 95, and plain
  // truncation would then lose a frame.
  void Seconds(float s) { Step(static_cast<int>(std::lround(s / kDt))); }

  GameObject& Player() { return *world.Find("Player"); }
  void PlayerAt(const glm::vec3& p) { Player().transform().SetPosition(p); }
  // The player walks into the bird where it is now.
  void Touch(Bird& bird) {
    PlayerAt(bird.transform().position());
    Step();
  }
  void WalkOff() {
    PlayerAt({kAway, 0.5f, 0.0f});
    Step();
  }

  std::vector<Bird*> Birds() const { return world.FindObjectsOfType<Bird>(); }
  Bird& OnlyBird() {
    // The size check does not stop the test, so callers must make sure that at least one bird
    // exists before front() is taken.
    const std::vector<Bird*> birds = Birds();
    EXPECT_EQ(birds.size(), 1u);
    return *birds.front();
  }
  std::int32_t Frightened() { return game::GameManager::Get(world).data.birdAch; }

  testing_support::TempDir dir;
  engine::World world;
  std::vector<engine::Asset<engine::AudioClip>> chirps;
};

TEST_F(BirdTest, StartsWithARandomFacingSpeedClipAndFlapOffset) {
  std::set<float> facings;
  std::set<std::string> clips;
  for (int seed = 1; seed <= 24; ++seed) {
    // Seeding comes before loading because the bird draws its values as it starts. Fixed seeds
    // keep the sets of facings and clips the same on every run.
    world.random().Seed(static_cast<std::uint64_t>(seed));
    // The speed of 5 in the scene lies outside 30 to 50, so the checks below show that the drawn
    // speed replaces it.
    Load(Level(Strip{}, R"(["chirp1", "chirp2"])", R"(, "speed": 5)"));
    Bird& bird = OnlyBird();
    const glm::vec3 scale = bird.transform().localScale();
    facings.insert(scale.x);
    EXPECT_EQ(scale.y, 1.5f);
    EXPECT_EQ(scale.z, 1.5f);
    EXPECT_GE(bird.speed, 30.0f);
    EXPECT_LE(bird.speed, 50.0f);
    ASSERT_TRUE(bird.animator);
    EXPECT_EQ(bird.animator.get(), bird.GetComponent<engine::Animator>());
    const float offset = bird.animator->GetFloat("offset");
    EXPECT_GE(offset, 0.0f);
    EXPECT_LE(offset, 1.0f);
    const auto& clip = bird.GetComponent<engine::AudioSource>()->clip;
    ASSERT_TRUE(clip);
    clips.insert(clip.name);
  }
  EXPECT_EQ(facings, (std::set<float>{-1.5f, 1.5f}));
  EXPECT_EQ(clips, (std::set<std::string>{"chirp1", "chirp2"}));
}

TEST_F(BirdTest, WithoutClipsNoClipIsGiven) {
  Load(Level(Strip{}, "[]"));
  Bird& bird = OnlyBird();
  EXPECT_FALSE(bird.GetComponent<engine::AudioSource>()->clip);
  EXPECT_GE(bird.speed, 30.0f);
}

TEST_F(BirdTest, OnlyThePlayerFrightensIt) {
  Load(Level(Strip{}));
  GameObject* walker = world.CreateObject("Walker");
  walker->AddComponent<engine::BoxCollider>();
  walker->AddComponent<engine::Rigidbody>();
  // This is the bird's own resting place, so the walker, which has a collider and body like the
  // player's, really overlaps it.
  walker->transform().SetPosition({0.0f, 0.5f, 0.0f});
  Step(10);
  EXPECT_EQ(Frightened(), 0);
  EXPECT_EQ(OnlyBird().transform().position(), glm::vec3(0.0f, 0.5f, -0.1f));
  EXPECT_FALSE(OnlyBird().IsInvoking("DestroyObject"));
}

TEST_F(BirdTest, TheFrightenedBirdChirpsCountsAndFliesUpAndAway) {
  Load(Level(Strip{}));
  Bird& bird = OnlyBird();
  Touch(bird);
  EXPECT_EQ(Frightened(), 1);
  EXPECT_TRUE(bird.GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_TRUE(bird.IsInvoking("DestroyObject"));

  // The position is taken after the frame of the touch, so the difference covers exactly one frame
  // of flight: 0.6 units at speed 30, 1 unit at speed 50.
  const glm::vec3 before = bird.transform().position();
  Step();
  const glm::vec3 step = bird.transform().position() - before;
  EXPECT_NEAR(glm::length(step), bird.speed * kDt, 1e-3f);
  // At least 26.6 degrees above the horizontal, to either side.
  EXPECT_GE(step.y / glm::length(step), 0.5f / std::sqrt(1.25f) - 1e-4f);
  EXPECT_EQ(step.z, 0.0f);
  // The facing follows the flight: the x scale is negative when flying right and positive when
  // flying left.
  EXPECT_EQ(bird.transform().localScale(), glm::vec3(step.x > 0.0f ? -1.5f : 1.5f, 1.5f, 1.5f));
}

// Two seconds after it flies off, the bird is replaced by a fresh one resting low between the
// borders, at least 40 units from the player; when the whole strip lies nearer, towards its far
// end rather than anywhere on it. The player stands where the bird rested, at x = 0.
struct Placement : testing_support::NamedCase {
  Strip strip;
  float nearest;  // the least distance from the player the fresh bird may rest at
};

class BirdPlacementTest : public BirdTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(BirdPlacementTest, TwoSecondsLaterAFreshBirdRestsBetweenTheBordersAwayFromThePlayer) {
  const Placement& c = GetParam();
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(fmt::format("seed {}", seed));
    world.random().Seed(seed);
    Load(Level(c.strip));
    Bird& bird = OnlyBird();
    const engine::Ref<GameObject> frightened = bird.gameObject().ref();
    const std::int32_t counted = Frightened();
    Touch(bird);
    const glm::vec3 player = Player().transform().position();

    Seconds(1.9f);
    EXPECT_TRUE(frightened);
    EXPECT_EQ(Birds().size(), 1u);
    Seconds(0.1f);
    EXPECT_FALSE(frightened);
    Bird& fresh = OnlyBird();
    EXPECT_EQ(fresh.gameObject().name(), "BirdTemplate(Clone)");
    EXPECT_EQ(fresh.leftBorder.get(), world.Find("Left"));
    EXPECT_EQ(fresh.rightBorder.get(), world.Find("Right"));

    const glm::vec3 place = fresh.transform().position();
    EXPECT_GE(place.x, c.strip.left);
    EXPECT_LE(place.x, c.strip.right);
    EXPECT_GE(place.y, 0.5f);
    EXPECT_LE(place.y, 1.0f);
    EXPECT_FLOAT_EQ(place.z, -0.1f);
    EXPECT_GE(glm::distance(place, player), c.nearest);
    EXPECT_EQ(Frightened(), counted + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BirdPlacementTest,
    ::testing::Values(Placement{"WideStrip", Strip{-200.0f, 200.0f}, 40.0f},
                      Placement{"OnlyTheEndsOfTheStripFar", Strip{-45.0f, 45.0f}, 40.0f},
                      // Most of the strip lies nearer than 7 units.
                      Placement{"WholeStripTooNear", Strip{-10.0f, 10.0f}, 7.0f},
                      Placement{"BordersOfOneX", Strip{5.0f, 5.0f}, 5.0f}),
    testing_support::CaseName{});

TEST_F(BirdTest, AFreshBirdIsItselfFrightenedAndReplaced) {
  Load(Level(Strip{}));
  Touch(OnlyBird());
  Seconds(2.0f);
  // The player still stands where the first bird rested, so it is moved off before the fresh bird
  // is touched.
  WalkOff();
  Bird& fresh = OnlyBird();
  EXPECT_GE(fresh.speed, 30.0f);
  Touch(fresh);
  EXPECT_EQ(Frightened(), 2);
  Seconds(2.0f);
  Bird& third = OnlyBird();
  EXPECT_NE(&third, &fresh);
  EXPECT_EQ(third.leftBorder.get(), world.Find("Left"));
  // Every replacement is a copy of the template, not of the bird before it.
  EXPECT_EQ(third.gameObject().name(), "BirdTemplate(Clone)");
  EXPECT_EQ(third.birdTemplate->name(), "BirdTemplate");
}

TEST_F(BirdTest, TouchedAgainInFlightItCountsTwiceFliesOnBothWaysAndIsReplacedOnce) {
  Load(Level(Strip{}));
  Bird& bird = OnlyBird();
  Touch(bird);
  glm::vec3 before = bird.transform().position();
  Step();
  const glm::vec3 firstWay = bird.transform().position() - before;

  // The player has to leave and come back for this to count as a new touch and not as the first
  // one continuing.
  WalkOff();
  Touch(bird);
  EXPECT_EQ(Frightened(), 2);
  before = bird.transform().position();
  Step();
  // Both flights move the bird at once. Taking the first flight's step from the whole step leaves
  // the part added by the second touch, which again has the length speed * kDt.
  const glm::vec3 secondWay = bird.transform().position() - before - firstWay;
  EXPECT_NEAR(glm::length(secondWay), bird.speed * kDt, 1e-3f);
  EXPECT_GT(secondWay.y, 0.0f);

  WalkOff();
  // Five seconds outlast the two-second delay of either touch, so a second replacement would show
  // up as a second bird.
  Seconds(5.0f);
  EXPECT_EQ(Birds().size(), 1u);
  EXPECT_EQ(Frightened(), 2);
}

}  // namespace
