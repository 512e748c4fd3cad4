// Objects made and destroyed while a level plays reuse the memory of those gone before.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/ClipPlayer.h"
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

  // A falling body with a reference to its own child, as a spawned prop has, and list fields:
  // an event list wired to the child, animator parameters, a clip whose track has a curve.
  GameObject* MakeTemplate() {
    GameObject* root = world.CreateObject("Rock");
    GameObject* child = world.CreateObject("Dust", root);
    auto* recorder = root->AddComponent<Recorder>();
    auto* peer = child->AddComponent<Recorder>();
    recorder->peer = peer->ref<Recorder>();
    const engine::TypeInfo& type = recorder->type();
    recorder->events.Add({child->ref(), peer->ref(), type.FindOperation("Ping"), {}});
    recorder->events.Add({child->ref(), peer->ref(), type.FindOperation("Add"), engine::Value(2.0)});
    root->AddComponent<engine::BoxCollider>();
    root->AddComponent<engine::Rigidbody>()->useGravity = true;
    root->AddComponent<engine::Animator>()->parameters = {
        {"offset", engine::AnimatorParameterKind::Float, 0.5}, {"isFlying"}};
    engine::ClipTrack track{"Dust", "Transform", "position.y", engine::Curve::Linear(0, 1)};
    root->AddComponent<engine::ClipPlayer>()->clips = {{"Fall", 1.0f, {track, track}}};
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
  engine::List<engine::AnimatorParameter> list;
  {
    engine::World world;
    GameObject* made = world.CreateObject("Outlived");
    object = made->ref();
    component = made->AddComponent<Recorder>()->ref<Recorder>();
    auto* animator = made->AddComponent<engine::Animator>();
    animator->parameters = {{"a"}, {"b"}};
    list.swap(animator->parameters);  // takes the blocks and the memory they belong to
    ASSERT_EQ(list.get_allocator().memory(), world.objectMemory());
    ASSERT_TRUE(object);
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_EQ(list.size(), 2u);
  object = {};
  component = {};
  list = {};
}

}  // namespace
