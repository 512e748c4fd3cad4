#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/SequenceHint.h"
#include "game/level/Soup.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::SequenceHint;
using game::Soup;

namespace {

engine::Asset<engine::Sprite> MakeSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return {name, sprite};
}

// A kitchen's three cups: the boss's mug always first, the other two drawn; a sticky note with a
// place for each.
class SequenceHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    soup = world.CreateObject("Cups")->AddComponent<Soup>();
    soup->randomizeSince = 1;
    for (const char* name : {"cup_boss", "cup_red", "cup_green"})
      soup->sprites.push_back(MakeSprite(name));
    hint = world.CreateObject("Note")->AddComponent<SequenceHint>();
    hint->puzzle = soup->ref<Soup>();
    for (int k = 0; k < 3; ++k) {
      auto* place = world.CreateObject("Place")->AddComponent<engine::SpriteRenderer>();
      place->sprite = MakeSprite("blank");
      hint->places.push_back(place->ref<engine::SpriteRenderer>());
    }
  }

  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& place : hint->places) names.push_back(place.get()->sprite.get()->name);
    return names;
  }

  testing_support::TempDir dir;
  engine::World world;
  Soup* soup = nullptr;
  SequenceHint* hint = nullptr;
};

// The note reads the order the puzzle drew, whatever it is: over many starts both orders of the
// two drawn cups show, and each time the note matches the puzzle's own order.
TEST_F(SequenceHintTest, TheNoteShowsTheOrderThePuzzleDrew) {
  std::set<std::vector<std::string>> seen;
  for (std::uint64_t seed = 1; seed <= 40 && seen.size() < 2; ++seed) {
    world.random().Seed(seed);
    soup->rightSequence.clear();
    soup->Start();
    hint->SetEnabled(true);
    testing_support::Step(world, 1);
    std::vector<std::string> expected;
    for (int item : soup->rightSequence) {
      expected.push_back(soup->sprites[static_cast<std::size_t>(item)].get()->name);
    }
    ASSERT_EQ(Shown(), expected) << "seed " << seed;
    EXPECT_EQ(Shown().front(), "cup_boss");
    seen.insert(Shown());
  }
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(world.log().Contains("error in"));
}

// Once filled the note keeps what it shows; it does not follow the player's progress.
TEST_F(SequenceHintTest, TheNoteIsFilledOnceAndThenStandsStill) {
  testing_support::Step(world, 1);
  const auto first = Shown();
  EXPECT_FALSE(hint->enabled());
  soup->cur = 2;
  testing_support::Step(world, 3);
  EXPECT_EQ(Shown(), first);
}

// More places than items is a scene mistake, told in words rather than read past the order.
TEST_F(SequenceHintTest, MorePlacesThanItemsIsRefusedWithAMessage) {
  auto* extra = world.CreateObject("Extra")->AddComponent<engine::SpriteRenderer>();
  hint->places.push_back(extra->ref<engine::SpriteRenderer>());
  testing_support::Step(world, 1);
  EXPECT_TRUE(world.log().Contains("4 places for an order of 3 items"));
}

}  // namespace
