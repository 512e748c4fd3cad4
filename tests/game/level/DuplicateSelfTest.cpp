/*
 * Checks that a component can copy its own object, children and fields included, and place the
 * copy at a world-space offset as a root object. The scene nests the balloon under a shifted
 * parent, so local and world positions differ and a mix-up would show. Duplicate is called by its
 * name through CallByName, and the copies are then found by the "(Clone)" suffix that their names
 * gain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "game/level/DuplicateSelf.h"
#include "tests/support/CallByName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::DuplicateSelf;
using testing_support::CallByName;
using testing_support::Recorder;

namespace {

// A balloon on a string, held by a clown at (10, 0): in the world it is at (11, 2), turned 30
// degrees.
constexpr const char* kScene = R"({"objects": [
  {"name": "Clown", "position": [10, 0, 0], "children": [
    {"name": "Balloon", "position": [1, 2, 0], "rotation": 30, "components": [
       {"type": "DuplicateSelf", "fields": {"offset": [3, 0, 1]}},
       {"type": "Recorder", "fields": {"label": "balloon", "count": 7}}],
     "children": [{"name": "String", "position": [0, -1, 0]}]}]}]})";

class DuplicateSelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    ASSERT_EQ(world.LoadSceneText("Fair", kScene, "Fair.json"), std::nullopt);
    balloon = world.Find("Balloon")->GetComponent<DuplicateSelf>();
    // Runs one frame so that the loaded objects are past their start before they are copied.
    world.Frame(0.02f);
  }

  static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_LT(glm::distance(a, b), 1e-5f) << a.x << ", " << a.y << ", " << a.z;
  }

  testing_support::TempDir dir;
  engine::World world;
  DuplicateSelf* balloon = nullptr;
};

TEST_F(DuplicateSelfTest, CopiesTheWholeObjectAsARootAtTheOffset) {
  CallByName(*balloon, "Duplicate");
  GameObject* copy = world.Find("Balloon(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), nullptr);
  // The balloon's world position (11, 2, 0) plus the offset (3, 0, 1). Using its local position
  // (1, 2, 0) instead would give (4, 2, 1).
  ExpectNear(copy->transform().position(), {14, 2, 1});
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), balloon->transform().rotation())),
              1.0f, 1e-6f);
  ASSERT_NE(copy->FindChild("String"), nullptr);
  // The child keeps its place relative to the balloon, so in the world it moves by the same
  // offset.
  ExpectNear(copy->FindChild("String")->transform().position(),
             world.Find("String")->transform().position() + glm::vec3(3, 0, 1));
  // The count of 7 comes from the scene's fields, so it shows that the values are copied and not
  // reset to defaults.
  EXPECT_EQ(copy->GetComponent<Recorder>()->count, 7);
  EXPECT_EQ(copy->GetComponent<DuplicateSelf>()->offset, glm::vec3(3, 0, 1));
  // The original must neither move nor lose its parent.
  ExpectNear(balloon->transform().position(), {11, 2, 0});
  EXPECT_EQ(balloon->gameObject().parent(), world.Find("Clown"));
}

TEST_F(DuplicateSelfTest, ACopyCopiedInItsTurnLandsAtTwiceTheOffset) {
  CallByName(*balloon, "Duplicate");
  GameObject* copy = world.Find("Balloon(Clone)");
  ASSERT_NE(copy, nullptr);
  world.Frame(0.02f);
  // The copy carries its own DuplicateSelf with the same offset, so it can be duplicated like the
  // original.
  CallByName(*copy->GetComponent<DuplicateSelf>(), "Duplicate");
  GameObject* third = world.Find("Balloon(Clone)(Clone)");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->parent(), nullptr);
  // Offsets add up from copy to copy: 11 + 3 + 3 = 17 on x and 0 + 1 + 1 = 2 on z.
  ExpectNear(third->transform().position(), balloon->transform().position() + glm::vec3(6, 0, 2));
  ASSERT_NE(third->GetComponent<DuplicateSelf>(), nullptr);
  world.Frame(0.02f);
  // Original, copy and copy of the copy. A higher number would mean that copies duplicate
  // themselves without being asked.
  EXPECT_EQ(world.FindObjectsOfType<DuplicateSelf>().size(), 3u);
}

}  // namespace
