// The physics calls a component with trigger reports only if its type handles them.
#include <gtest/gtest.h>

#include "engine/core/Registry.h"

namespace {

// Overrides one of the two trigger handlers; either is enough to set the single triggers flag.
class HearsEnters : public engine::Component {
 public:
  void OnTriggerEnter(engine::BoxCollider&) override {}
};

class HearsExits : public engine::Component {
 public:
  void OnTriggerExit(engine::BoxCollider&) override {}
};

// Overrides nothing itself, so its flag can only come from the handler it inherits.
class InheritsEnters : public HearsEnters {};

// Has a hook, but a per-frame one, which must not count as handling reports.
class HearsNoReports : public engine::Component {
 public:
  void Update() override {}
};

void RegisterOnce() {
  static const bool registered = [] {
    auto& registry = engine::Registry::Get();
    // The types' info is read through TypeOf in the test, so registration has to come first.
    // InheritsEnters also names its base, which is registered before it.
    registry.Register<HearsEnters>("ReportHooksTest.HearsEnters");
    registry.Register<HearsExits>("ReportHooksTest.HearsExits");
    registry.Register<InheritsEnters, HearsEnters>("ReportHooksTest.InheritsEnters");
    registry.Register<HearsNoReports>("ReportHooksTest.HearsNoReports");
    return true;
  }();
  (void)registered;
}

TEST(ReportHooksTest, ARegisteredTypeKnowsWhetherItHandlesTriggerReports) {
  RegisterOnce();
  EXPECT_TRUE(engine::TypeOf<HearsEnters>::info->reports.triggers);
  EXPECT_TRUE(engine::TypeOf<HearsExits>::info->reports.triggers);
  EXPECT_TRUE(engine::TypeOf<InheritsEnters>::info->reports.triggers);
  EXPECT_FALSE(engine::TypeOf<HearsNoReports>::info->reports.triggers);
}

}  // namespace
