// Objects made and destroyed while a level plays reuse the memory of those gone before.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestComponents.h"

namespace {

using engine::GameObject;
using testing_support::Recorder;

class ObjectMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::RegisterTestTypes(); }

  // A falling body with a reference to its own child, as a spawned prop has.
  GameObject* MakeTemplate() {
    GameObject* root = world.CreateObject("Rock");
    GameObject* child = world.CreateObject("Dust", root);
    auto* recorder = root->AddComponent<Recorder>();
    recorder->peer = child->AddComponent<Recorder>()->ref<Recorder>();
    root->AddComponent<engine::BoxCollider>();
    root->AddComponent<engine::Rigidbody>()->useGravity = true;
    return root;
  }

  // Copies the template, lets it live a frame, destroys it and lets it go.
  void SpawnAndDestroy(GameObject& original) {
    GameObject* copy = world.Instantiate(original);
    world.Frame(1.0f / 60.0f);
    world.Destroy(copy);
    world.Frame(1.0f / 60.0f);
  }

  engine::World world;
};

TEST_F(ObjectMemoryTest, SpawningAgainAfterTheFirstRoundsAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  GameObject* original = MakeTemplate();
  original->SetActive(false);
  for (int i = 0; i < 3; ++i) SpawnAndDestroy(*original);

  testing_support::AllocationCount count;
  for (int i = 0; i < 10; ++i) SpawnAndDestroy(*original);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(world.roots().size(), 1u);
}

// A reference may outlive its world: dropping it afterwards must not touch freed memory (the
// sanitizer build would catch it).
TEST(ObjectMemory, AReferenceThatOutlivesItsWorldIsDroppedSafely) {
  testing_support::RegisterTestTypes();
  engine::Ref<GameObject> object;
  engine::Ref<Recorder> component;
  {
    engine::World world;
    GameObject* made = world.CreateObject("Outlived");
    object = made->ref();
    component = made->AddComponent<Recorder>()->ref<Recorder>();
    ASSERT_TRUE(object);
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  object = {};
  component = {};
}

}  // namespace
