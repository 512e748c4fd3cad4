// The frame visits a component only for the per-frame hooks its type overrides.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"

namespace {

class OnlyUpdates : public engine::Component {
 public:
  void Update() override {}
};

class InheritsUpdate : public OnlyUpdates {};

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
    return true;
  }();
  (void)registered;
}

TEST(FrameHooksTest, ARegisteredTypeKnowsWhichFrameHooksItOverrides) {
  RegisterOnce();
  const engine::FrameHooks updates = engine::TypeOf<OnlyUpdates>::info->hooks;
  EXPECT_TRUE(updates.update);
  EXPECT_FALSE(updates.lateUpdate);
  EXPECT_FALSE(updates.fixedUpdate);
  EXPECT_TRUE(engine::TypeOf<InheritsUpdate>::info->hooks.update);
  const engine::FrameHooks none = engine::TypeOf<NoFrameHooks>::info->hooks;
  EXPECT_FALSE(none.update || none.lateUpdate || none.fixedUpdate);
}

}  // namespace
