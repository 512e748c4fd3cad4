// Every thing the player can use in Level 1 lights up an outline of its own shape while it has
// the player's focus, and only then.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/level/InteractObject.h"
#include "game/player/PlayerController.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Each test loads the real Level1 scene into a fresh world and holds its usable objects against
// one table, keyed by the object's path in the scene. One test compares the whole set of paths
// with the table. The parameterised one runs once per row: it checks the outline while it is dark,
// moves the player to the object, lets the world run and checks the outline again.
constexpr float kDt = 1.0f / 60.0f;

// The level's floors: the cellar, the ground floor, the neighbour's floor.
float FloorUnder(float y) {
  // Floors are tried from the highest down, so the first one not above y wins: y = 16 gives 14.64,
  // y = 3 gives 0, and y = -2 falls through to -14.64.
  for (float floor : {14.64f, 0.0f}) {
    if (y >= floor) return floor;
  }
  return -14.64f;
}

struct UsableCase : testing_support::NamedCase {
  std::string path;
  std::string outlineSprite;
};

const std::vector<UsableCase>& UsableThings() {
  static const std::vector<UsableCase> cases = {
      {"FamilyToilet", "Ванная/Toilet", "toilet_outline"},
      {"BathroomDoorFromInside", "Ванная/Дверь_из_ванной", "door_outline"},
      {"BathroomDoorFromHall", "Дверь_ванной", "door_outline"},
      {"Potty", "Спальня/Горшок", "potty_outline"},
      {"CellarDoor", "Дверь_в_подвал", "door_metal_outline"},
      {"CellarDoorBackUp", "Дверь_из_подвала", "door_metal_outline"},
      {"Newspaper", "Газета", "newspaper_outline"},
      {"NeighboursToilet", "Квартира_соседа/Toilet", "toilet_outline"},
      {"OldWc", "Подвал/Toilet", "old_wc_outline"},
      {"CaretakersToilet", "Каморка/Toilet", "toilet_caretaker_outline"},
  };
  return cases;
}

class Level1OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
    ASSERT_EQ(world.LoadSceneNow("Level1"), std::nullopt);
    testing_support::Step(world, 60, kDt);
  }

  // Declared before the world, so it is destroyed after it and outlasts the folders the world was
  // given.
  testing_support::TempDir dir;
  engine::World world;
};

// Nothing usable is left out of the table below: a new one has to say what its outline is.
TEST_F(Level1OutlineTest, TheTableCoversEveryUsableThing) {
  std::set<std::string> inScene;
  for (const auto* use : world.FindObjectsOfType<game::InteractObject>()) {
    // Skillcheck objects need no row in the table.
    if (use->type != game::InteractObject::TypeOfInteract::Skillcheck)
      inScene.insert(use->gameObject().Path());
  }
  std::set<std::string> inTable;
  for (const UsableCase& c : UsableThings()) inTable.insert(c.path);
  // Equality fails both ways: on a usable object without a row, and on a row whose path is no
  // longer in the scene.
  EXPECT_EQ(inScene, inTable);
}

class Level1UsableOutlineTest : public Level1OutlineTest,
                                public ::testing::WithParamInterface<UsableCase> {};

TEST_P(Level1UsableOutlineTest, ItsOwnOutlineShowsOnlyWhileFocused) {
  const auto all = world.FindObjectsOfType<game::InteractObject>();
  const auto found = std::find_if(all.begin(), all.end(), [](const game::InteractObject* use) {
    return use->gameObject().Path() == GetParam().path;
  });
  ASSERT_NE(found, all.end());
  const game::InteractObject* use = *found;
  engine::GameObject* thing = &use->gameObject();
  // An empty list would let both loops over the outline pass without checking anything.
  ASSERT_FALSE(use->outline.empty());
  for (const auto& glow : use->outline) {
    ASSERT_NE(glow.get(), nullptr);
    ASSERT_TRUE(glow->sprite);
    EXPECT_EQ(glow->sprite.name, GetParam().outlineSprite);
    EXPECT_FALSE(glow->enabled());
  }

  engine::GameObject& player = *world.Find("Player");
  const auto* controller = player.GetComponent<game::PlayerController>();
  const glm::vec3 at = thing->transform().position();
  // The object may sit above the floor, so only its x is used as it is; the player keeps their own
  // z.
  player.transform().SetPosition({at.x, FloorUnder(at.y), player.transform().position().z});
  testing_support::Step(world, 30, kDt);
  // Focus is asserted first, so a dark outline below cannot be blamed on another object holding
  // it.
  ASSERT_EQ(controller->focusedItem.get(), thing);
  for (const auto& glow : use->outline) EXPECT_TRUE(glow->enabled());
}

INSTANTIATE_TEST_SUITE_P(Level1, Level1UsableOutlineTest, ::testing::ValuesIn(UsableThings()),
                         testing_support::CaseName());

}  // namespace
