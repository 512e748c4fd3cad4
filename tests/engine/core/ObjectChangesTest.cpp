/*
 * Changes objects in a world and drains the world's change list to see which objects were noted.
 * Draining hands over the listed objects in order and leaves the list empty, so a test drains once
 * to discard earlier changes and again to read the ones it caused. The parameterized part runs one
 * change per case and expects object "a" alone to be listed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ObjectChanges.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/CaseName.h"

using engine::GameObject;
using engine::World;

namespace {

class Marker : public engine::Component {};

void RegisterMarker() {
  // The static makes the registration run once per process, though SetUp calls this for every
  // test.
  static const bool once = [] {
    engine::Registry::Get().Register<Marker>("ObjectChangesMarker");
    return true;
  }();
  (void)once;
}

// The names of the listed objects, in order, and an empty list after.
std::vector<std::string> Drain(World& world) {
  std::vector<std::string> names;
  world.changes().Drain([&](GameObject& o) { names.push_back(o.name()); });
  return names;
}

class ObjectChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterMarker();
    a = world.CreateObject("a");
    b = world.CreateObject("b");
    // Throws away whatever making the two objects listed, so each test starts from an empty list.
    Drain(world);
  }
  World world;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(ObjectChangesTest, ObjectIsListedOnceUntilDrainedInTheOrderItChanged) {
  const std::uint64_t before = world.changes().notes();
  b->transform().SetLocalPosition({1, 0, 0});
  a->transform().SetLocalScale({2, 2, 2});
  b->transform().SetLocalRotation(engine::Transform::ZRotation(30));
  // The counter rises with each change, even for an object already listed: three notes here, but
  // two names in the drain below.
  EXPECT_EQ(world.changes().notes(), before + 3);
  // "b" changed first and keeps that place; its later rotation neither moves it nor lists it
  // twice.
  EXPECT_EQ(Drain(world), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(Drain(world), std::vector<std::string>{});
  b->transform().SetPosition({5, 0, 0});
  EXPECT_EQ(Drain(world), std::vector<std::string>{"b"});
}

TEST_F(ObjectChangesTest, SettingTheSameValueListsNothing) {
  a->transform().SetLocalPosition(a->transform().localPosition());
  a->transform().SetLocalRotation(a->transform().localRotation());
  a->transform().SetLocalScale(a->transform().localScale());
  EXPECT_EQ(Drain(world), std::vector<std::string>{});
}

TEST_F(ObjectChangesTest, FreedObjectLeavesTheList) {
  a->transform().SetLocalPosition({1, 0, 0});
  b->transform().SetLocalPosition({1, 0, 0});
  // By now "a" is listed, so freeing it has to take it off the list, or the drain would be handed
  // an object that is gone.
  world.Destroy(a);
  world.Frame(0.02f);  // frees a at the end of the frame
  EXPECT_EQ(Drain(world), std::vector<std::string>{"b"});
}

struct ChangeCase : testing_support::NamedCase {
  // Must leave "a" as the only listed object; a case that needs setup changes drains them itself.
  std::function<void(World&, GameObject& a, GameObject& b)> change;
};

class ObjectChangeKindTest : public ObjectChangesTest,
                             public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ObjectChangeKindTest, ChangeListsTheObject) {
  GetParam().change(world, *a, *b);
  EXPECT_EQ(Drain(world), std::vector<std::string>{"a"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectChangeKindTest,
    ::testing::Values(
        ChangeCase{"MovedUnderAnotherParent",
                   [](World&, GameObject& a, GameObject& b) { a.SetParent(&b, false); }},
        ChangeCase{"ComponentAdded",
                   [](World&, GameObject& a, GameObject&) { a.AddComponent<Marker>(); }},
        ChangeCase{"ComponentDestroyed",
                   [](World& w, GameObject& a, GameObject&) {
                     auto* marker = a.AddComponent<Marker>();
                     // Adding the marker already lists "a". Draining here means only the Destroy
                     // below can list it again.
                     w.changes().Drain([](GameObject&) {});
                     w.Destroy(marker);
                   }},
        ChangeCase{"ComponentGoneAtTheEndOfTheFrame",
                   [](World& w, GameObject& a, GameObject&) {
                     w.Destroy(a.AddComponent<Marker>());
                     // Drops the notes from the add and the Destroy call, which leaves the removal
                     // at the end of the frame as the one thing that can list "a".
                     w.changes().Drain([](GameObject&) {});
                     w.Frame(0.02f);
                   }},
        ChangeCase{"DestroyCalled", [](World& w, GameObject& a, GameObject&) { w.Destroy(&a); }}),
    testing_support::CaseName{});

}  // namespace
