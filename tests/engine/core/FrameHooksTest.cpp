// The frame visits a component only for the per-frame hooks its type overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace {

class OnlyUpdates : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string name;
  void Update() override {
    if (journal) journal->push_back(name);
  }
};

class InheritsUpdate : public OnlyUpdates {};

// Late steps that write their name, one type registered to run its late step last.
class LateWriter : public engine::Component {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string name;
  void LateUpdate() override { journal->push_back(name); }
};
class LateReader : public LateWriter {};

class NoFrameHooks : public engine::Component {
 public:
  void Start() override {}
};

void RegisterOnce() {
  static const bool registered = [] {
    auto& registry = engine::Registry::Get();
    registry.Register<OnlyUpdates>("FrameHooksTest.OnlyUpdates");
    registry.Register<InheritsUpdate, OnlyUpdates>("FrameHooksTest.InheritsUpdate");
    registry.Register<NoFrameHooks>("FrameHooksTest.NoFrameHooks");
    registry.Register<LateWriter>("FrameHooksTest.LateWriter");
    registry.Register<LateReader, LateWriter>("FrameHooksTest.LateReader").LateLast();
    return true;
  }();
  (void)registered;
}

// A world whose components write their name into one journal when their hook runs.
class FrameHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterOnce(); }

  template <class C>
  void Add(engine::GameObject* object, const char* name) {
    auto* component = object->AddComponent<C>();
    component->journal = &journal;
    component->name = name;
  }

  engine::World world;
  std::vector<std::string> journal;
};

TEST_F(FrameHooksTest, ARegisteredTypeKnowsWhichFrameHooksItOverrides) {
  const engine::FrameHooks updates = engine::TypeOf<OnlyUpdates>::info->hooks;
  EXPECT_TRUE(updates.update);
  EXPECT_FALSE(updates.lateUpdate);
  EXPECT_FALSE(updates.fixedUpdate);
  EXPECT_TRUE(engine::TypeOf<InheritsUpdate>::info->hooks.update);
  const engine::FrameHooks none = engine::TypeOf<NoFrameHooks>::info->hooks;
  EXPECT_FALSE(none.update || none.lateUpdate || none.fixedUpdate);
}

// Components of one type update one after another: the types in the order they first came,
// each type's components in the order they were added. One removed leaves the rest in order.
TEST_F(FrameHooksTest, UpdatesRunGroupedByTypeInTheOrderTheTypesFirstCame) {
  Add<InheritsUpdate>(world.CreateObject("1"), "inherits 1");
  Add<OnlyUpdates>(world.CreateObject("2"), "only 1");
  engine::GameObject* doomed = world.CreateObject("3");
  Add<InheritsUpdate>(doomed, "inherits 2");
  Add<OnlyUpdates>(world.CreateObject("4"), "only 2");
  Add<InheritsUpdate>(world.CreateObject("5"), "inherits 3");
  world.Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"inherits 1", "inherits 2", "inherits 3", "only 1",
                                               "only 2"}));
  world.Destroy(doomed);
  world.Frame(0.02f);
  journal.clear();
  world.Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"inherits 1", "inherits 3", "only 1", "only 2"}));
}

// A type whose late step reads where the others left things runs after them, wherever its
// components stand in the scene; the rest keep their order.
TEST_F(FrameHooksTest, ATypeRegisteredToRunLateLastRunsAfterTheOthers) {
  Add<LateReader>(world.CreateObject("1"), "reader");
  Add<OnlyUpdates>(world.CreateObject("2"), "update");
  Add<LateWriter>(world.CreateObject("3"), "writer");
  world.Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "writer", "reader"}));
}

}  // namespace
