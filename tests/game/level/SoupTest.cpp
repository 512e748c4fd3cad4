#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Soup.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::Soup;

namespace {

using testing_support::kDt;

engine::Asset<engine::Sprite> MakeSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return {name, sprite};
}

class SoupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    journal = world.CreateObject("Journal")->AddComponent<testing_support::Recorder>();
    for (const char* name : {"bowl_a", "bowl_b", "bowl_c", "bowl_d"}) {
      sprites.push_back(MakeSprite(name));
    }
  }

  void TearDown() override { EXPECT_FALSE(world.log().Contains("error in")); }

  Soup& MakeSoup(int randomizeSince, std::size_t items) {
    auto* soup = world.CreateObject("Soup")->AddComponent<Soup>();
    soup->randomizeSince = randomizeSince;
    soup->sprites.assign(sprites.begin(), sprites.begin() + static_cast<std::ptrdiff_t>(items));
    return *soup;
  }
  // An object that shows item k, as the scene's bowls do.
  engine::SpriteRenderer* Item(std::size_t k) {
    auto* shown = world.CreateObject("Item")->AddComponent<engine::SpriteRenderer>();
    shown->sprite = sprites[k];
    return shown;
  }
  engine::EventList Note(const std::string& text) {
    engine::EventList list;
    list.Add({journal->gameObject().ref(), journal->ref(), journal->type().FindOperation("Say"),
              engine::Value(text)});
    return list;
  }
  // Switches the object's active flag to `active`, as a designer's entry does.
  static engine::EventEntry SetActiveEntry(GameObject& target, bool active) {
    return {
        target.ref(), {}, engine::Registry::Get().FindObjectOp("SetActive"), engine::Value(active)};
  }
  int Said(const std::string& text) const {
    return static_cast<int>(
        std::count(journal->calls.begin(), journal->calls.end(), "Say " + text));
  }
  int Logged(const std::string& line) {
    const auto& lines = world.log().recent();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  void Offer(Soup& soup, std::size_t item) {
    testing_support::CallByName(soup, "Check", engine::Value(Item(item)->ref()));
  }
  void Step() { testing_support::Step(world, 1, kDt); }

  testing_support::TempDir dir;
  engine::World world;
  testing_support::Recorder* journal = nullptr;
  std::vector<engine::Asset<engine::Sprite>> sprites;
};

// How many soups of each size to draw, and the orders their tails may take.
struct DrawCase : testing_support::NamedCase {
  int randomizeSince;
  std::size_t items;
};

class SoupDrawTest : public SoupTest, public ::testing::WithParamInterface<DrawCase> {};

// The fixed part never moves; every order of the rest comes up, each about as often.
TEST_P(SoupDrawTest, TheFixedPartKeepsItsPlaceAndTheRestIsShuffledEvenly) {
  const DrawCase& c = GetParam();
  world.random().Seed(20240611);
  std::vector<int> tail;
  for (int k = c.randomizeSince; k < static_cast<int>(c.items); ++k) tail.push_back(k);
  std::map<std::vector<int>, int> seen;
  int orders = 0;
  do {
    seen[tail] = 0;
    ++orders;
  } while (std::next_permutation(tail.begin(), tail.end()));
  const int perOrder = 200;
  std::vector<Soup*> soups;
  for (int k = 0; k < perOrder * orders; ++k) soups.push_back(&MakeSoup(c.randomizeSince, c.items));
  Step();

  for (const Soup* soup : soups) {
    ASSERT_EQ(soup->rightSequence.size(), c.items);
    for (int k = 0; k < c.randomizeSince; ++k) {
      ASSERT_EQ(soup->rightSequence[static_cast<std::size_t>(k)], k);
    }
    const std::vector<int> drawn(soup->rightSequence.begin() + c.randomizeSince,
                                 soup->rightSequence.end());
    ASSERT_TRUE(seen.contains(drawn)) << ::testing::PrintToString(soup->rightSequence);
    ++seen[drawn];
  }
  // Loose bounds: a fair draw lands outside them about once in a million runs.
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, perOrder / 2) << ::testing::PrintToString(order);
    EXPECT_LT(count, perOrder * 3 / 2) << ::testing::PrintToString(order);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoupDrawTest,
                         ::testing::Values(DrawCase{"TwoFixedThenTwoShuffled", 2, 4},
                                           DrawCase{"OneFixedThenThreeShuffled", 1, 4},
                                           DrawCase{"AllShuffled", 0, 3},
                                           DrawCase{"AllFixed", 4, 4}),
                         testing_support::CaseName());

class SoupPlayTest : public SoupTest {
 protected:
  void SetUp() override {
    SoupTest::SetUp();
    soup = &MakeSoup(2, 4);
    soup->OnSuccess = Note("success");
    soup->onFailConstant = Note("fail");
    for (const char* name : {"Crack", "Splash", "Steam"}) {
      GameObject* reaction = world.CreateObject(name);
      reaction->SetActive(false);
      reactions.push_back(reaction);
      // Whatever the entry's argument says, the drawn one is switched on.
      soup->onFailRandom.Add(SetActiveEntry(*reaction, false));
    }
    Step();
  }
  std::size_t Right(std::size_t step) const {
    return static_cast<std::size_t>(soup->rightSequence[step]);
  }
  int ReactionsOn() const {
    return static_cast<int>(std::count_if(reactions.begin(), reactions.end(),
                                          [](const GameObject* r) { return r->activeSelf(); }));
  }

  Soup* soup = nullptr;
  std::vector<GameObject*> reactions;
};

TEST_F(SoupPlayTest, AWrongItemStartsTheSequenceAgainWithOneRandomReaction) {
  Offer(*soup, Right(0));
  Offer(*soup, Right(1));
  EXPECT_EQ(soup->cur, 2);
  EXPECT_EQ(Logged("RIGHT"), 2);
  Offer(*soup, Right(3));  // the fourth item where the third belongs
  EXPECT_EQ(soup->cur, 0);
  EXPECT_TRUE(world.log().Contains("WRONG"));
  EXPECT_TRUE(world.log().Contains("SetActive"));
  EXPECT_EQ(Said("fail"), 1);
  EXPECT_EQ(ReactionsOn(), 1);

  // Back at the start: the first item is step one again, the second one is wrong.
  Offer(*soup, Right(1));
  EXPECT_EQ(soup->cur, 0);
  EXPECT_EQ(Said("fail"), 2);
  Offer(*soup, Right(0));
  EXPECT_EQ(soup->cur, 1);
  EXPECT_EQ(Said("success"), 0);
}

TEST_F(SoupPlayTest, TheWholeSequenceSucceedsOnceAndLaterOffersAreIgnored) {
  for (std::size_t step = 0; step < 4; ++step) Offer(*soup, Right(step));
  EXPECT_EQ(soup->cur, 4);
  EXPECT_EQ(Said("success"), 1);
  Offer(*soup, Right(2));
  Offer(*soup, Right(0));
  EXPECT_EQ(soup->cur, 4);
  EXPECT_EQ(Said("success"), 1);
  EXPECT_EQ(Said("fail"), 0);
  EXPECT_FALSE(world.log().Contains("WRONG"));
  EXPECT_EQ(ReactionsOn(), 0);
}

// Items are told apart by the sprite they show, not by the object that shows it.
TEST_F(SoupPlayTest, AnyObjectShowingTheRightSpriteCounts) {
  engine::SpriteRenderer* shown = Item(Right(1));
  testing_support::CallByName(*soup, "Check", engine::Value(Item(Right(0))->ref()));
  // The same renderer, now showing the next item.
  shown->sprite = sprites[Right(1)];
  testing_support::CallByName(*soup, "Check", engine::Value(shown->ref()));
  EXPECT_EQ(soup->cur, 2);
  // A renderer with a sprite of the same name but another picture does not count.
  shown->sprite = MakeSprite(sprites[Right(2)].name);
  testing_support::CallByName(*soup, "Check", engine::Value(shown->ref()));
  EXPECT_EQ(soup->cur, 0);
}

TEST_F(SoupTest, TheRandomReactionOfAnEmptyListDoesNothing) {
  Soup& soup = MakeSoup(4, 4);
  soup.onFailConstant = Note("fail");
  Step();
  Offer(soup, 1);
  EXPECT_EQ(soup.cur, 0);
  EXPECT_EQ(Said("fail"), 1);
}

// A copy of a puzzle in play (a spawner's template, a duplicated shelf) draws an order of its
// own when it starts, from an empty list, rather than adding to the order it was copied with.
TEST_F(SoupTest, ACopyOfAStartedPuzzleDrawsItsOwnOrder) {
  Soup& soup = MakeSoup(0, 2);
  Step();
  ASSERT_EQ(soup.rightSequence.size(), 2u);
  engine::GameObject* copy = world.Instantiate(soup.gameObject());
  Step();
  const Soup& copied = *copy->GetComponent<Soup>();
  std::vector<int> order(copied.rightSequence.begin(), copied.rightSequence.end());
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

// Offered before it has started (its order not drawn yet), a puzzle set up in code with an item
// past its sprites refuses the offer instead of reading past them.
TEST(SoupBeforeStartTest, AnItemPastTheSpritesIsRefusedInTheLog) {
  testing_support::RegisterTestTypes();
  engine::World world;
  auto* soup = world.CreateObject("Soup")->AddComponent<Soup>();
  for (const char* name : {"bowl_a", "bowl_b", "bowl_c"}) soup->sprites.push_back(MakeSprite(name));
  soup->rightSequence.push_back(5);
  auto* shown = world.CreateObject("Item")->AddComponent<engine::SpriteRenderer>();
  shown->sprite = soup->sprites[0];
  testing_support::CallByName(*soup, "Check", engine::Value(shown->ref()));
  EXPECT_TRUE(world.log().Contains("item 5 of the order is not one of the 3 sprites"));
  EXPECT_EQ(soup->cur, 0);
}

}  // namespace
