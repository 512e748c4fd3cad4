/*
 * Checks the parameters of an Animator that has no controller, so nothing but the test itself
 * changes them. The first set of a name creates the parameter and fixes its kind; later sets
 * update it, and a set of another kind is refused and logged. The same parameters are then reached
 * in two other ways: through operations looked up by name in the registry, and through
 * declarations in scene text. The last part feeds faulty declarations to the scene loader, which
 * must report each one and leave no object behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::Animator;
using engine::AnimatorParameterKind;

namespace {

// The world owns the animator; the pointer is valid as long as the fixture's object exists.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes first because the registry lookup and the scene texts below find the
    // Animator type by its name.
    testing_support::RegisterTestTypes();
    engine::RegisterAnimRenderTypes();
    animator = world.CreateObject("Hero")->AddComponent<Animator>();
  }
  engine::World world;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, EachKindKeepsItsValueAndUnknownNamesReadAsNothing) {
  animator->SetBool("grounded", true);
  animator->SetFloat("speed", 2.5f);
  animator->SetInteger("lives", -3);
  animator->SetTrigger("jump");
  // A second set of the same name changes the value in place, which is why four parameters are
  // counted below and not five.
  animator->SetFloat("speed", 4.0f);

  EXPECT_TRUE(animator->GetBool("grounded"));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 4.0f);
  EXPECT_EQ(animator->GetInteger("lives"), -3);
  EXPECT_TRUE(animator->GetTrigger("jump"));
  ASSERT_EQ(animator->parameters.size(), 4u);
  EXPECT_EQ(animator->FindParameter("lives")->kind, AnimatorParameterKind::Int);

  EXPECT_FALSE(animator->GetBool("missing"));
  EXPECT_EQ(animator->GetFloat("missing"), 0.0f);
  EXPECT_EQ(animator->GetInteger("missing"), 0);
  EXPECT_FALSE(animator->GetTrigger("missing"));
  // Checked after the reads above, so it also shows that reading an unknown name does not create
  // it.
  EXPECT_EQ(animator->FindParameter("missing"), nullptr);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilResetOrConsumed) {
  animator->SetTrigger("jump");
  // Frames alone do not clear a trigger; it needs a transition, a consume or a reset.
  testing_support::Step(world, 5);
  EXPECT_TRUE(animator->GetTrigger("jump"));
  // Returns whether the trigger was set and clears it in the same call, so a second call returns
  // false.
  EXPECT_TRUE(animator->ConsumeTrigger("jump"));
  EXPECT_FALSE(animator->GetTrigger("jump"));
  EXPECT_FALSE(animator->ConsumeTrigger("jump"));

  animator->SetTrigger("jump");
  animator->ResetTrigger("jump");
  EXPECT_FALSE(animator->GetTrigger("jump"));
}

TEST_F(AnimatorTest, ParameterOfAnotherKindIsNeitherSetNorRead) {
  // This first set makes 'open' a bool. The two sets that follow are refused and leave its value
  // alone.
  animator->SetBool("open", true);
  animator->SetFloat("open", 3.0f);
  animator->SetTrigger("open");
  EXPECT_TRUE(animator->GetBool("open"));
  // Reading with the wrong kind gives the same zero value as an unknown name.
  EXPECT_EQ(animator->GetFloat("open"), 0.0f);
  EXPECT_FALSE(animator->GetTrigger("open"));
  EXPECT_TRUE(world.log().Contains("parameter 'open' is a bool, not a float"));
  EXPECT_TRUE(world.log().Contains("parameter 'open' is a bool, not a trigger"));
}

// A component that sets its parameter every frame says the same thing each time: it is
// written once for each parameter and kind.
TEST_F(AnimatorTest, ARefusedKindIsLoggedOnceHoweverOftenItIsSet) {
  // Fixes the kind as float, so all 200 sets in the loop are refused.
  animator->SetFloat("alarm", 0.0f);
  for (int frame = 0; frame < 100; ++frame) {
    animator->SetBool("alarm", true);
    animator->SetInteger("alarm", 1);
  }
  const auto& lines = world.log().recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("parameter 'alarm' is a float, not a bool") !=
                                   std::string::npos;
                          }),
            1);
  // One line for the bool and one for the integer. The count covers the whole log, so no other
  // message may appear in this world.
  EXPECT_EQ(std::distance(lines.begin(), lines.end()), 2);
}

TEST_F(AnimatorTest, TriggerOperationsAreReachableByName) {
  const engine::TypeInfo* type = engine::Registry::Get().Find("Animator");
  ASSERT_NE(type, nullptr);
  const engine::OperationInfo* set = type->FindOperation("SetTrigger");
  const engine::OperationInfo* reset = type->FindOperation("ResetTrigger");
  ASSERT_NE(set, nullptr);
  ASSERT_NE(reset, nullptr);
  // The operation takes its argument as text, here the trigger's name.
  EXPECT_EQ(set->arg, engine::ArgKind::Text);

  // The call goes to the given object, so its effect is visible through the ordinary getter.
  set->call(*animator, engine::Value("jump"));
  EXPECT_TRUE(animator->GetTrigger("jump"));
  reset->call(*animator, engine::Value("jump"));
  EXPECT_FALSE(animator->GetTrigger("jump"));
}

TEST_F(AnimatorTest, SceneDeclaresParametersWithDefaults) {
  // The outer "speed" is a field of the component itself and unrelated to the parameter list.
  // "shake" has no default and must start unset.
  constexpr const char* kScene = R"({"objects": [{"name": "Toilet", "components": [
    {"type": "Animator", "fields": {"speed": 0.5, "parameters": [
      {"name": "flushed", "kind": "bool", "default": true},
      {"name": "fill", "kind": "float", "default": 0.25},
      {"name": "stage", "kind": "int", "default": 2},
      {"name": "shake", "kind": "trigger"}]}}]}]})";
  ASSERT_EQ(world.LoadSceneText("Level", kScene, "Level.json"), std::nullopt);
  // This is the Animator from the scene, not the fixture's own on "Hero".
  auto* loaded = world.Find("Toilet")->GetComponent<Animator>();
  EXPECT_FLOAT_EQ(loaded->speed, 0.5f);
  EXPECT_TRUE(loaded->GetBool("flushed"));
  EXPECT_FLOAT_EQ(loaded->GetFloat("fill"), 0.25f);
  EXPECT_EQ(loaded->GetInteger("stage"), 2);
  EXPECT_FALSE(loaded->GetTrigger("shake"));
  // An unknown name also reads as false, so the kind is what proves that 'shake' was declared.
  EXPECT_EQ(loaded->FindParameter("shake")->kind, AnimatorParameterKind::Trigger);
}

// The first text is JSON used as the value of the "parameters" field; the second is a part of the
// error that must appear.
struct BadParameters : testing_support::NamedCase {
  const char* parameters;
  const char* expected;
};

class AnimatorSceneErrorTest : public AnimatorTest,
                               public ::testing::WithParamInterface<BadParameters> {};

TEST_P(AnimatorSceneErrorTest, BadDeclarationIsALoadError) {
  // The row's JSON is inserted as it stands, so it must be complete in itself; the closing text
  // ends the field, component, object and scene.
  const std::string scene =
      std::string(R"({"objects": [{"name": "A", "components": [{"type": "Animator", "fields": )") +
      R"({"parameters": )" + GetParam().parameters + "}}]}]}";
  const auto error = world.LoadSceneText("Bad", scene, "Bad.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  // The fault is found inside a component, yet the object holding it must not remain in the world.
  EXPECT_EQ(world.Find("A"), nullptr);
}

// Defaults are not converted: 1.5 is not rounded for an int, and 1 does not count as true for a
// bool. A repeated name is refused even when the two kinds differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorSceneErrorTest,
    ::testing::Values(
        BadParameters{"UnknownKind", R"([{"name": "a", "kind": "vector"}])",
                      "unknown parameter kind 'vector'"},
        BadParameters{"NoName", R"([{"kind": "bool"}])", "needs a \"name\""},
        BadParameters{"EmptyName", R"([{"name": "", "kind": "bool"}])", "name is empty"},
        BadParameters{"FractionForAnInt", R"([{"name": "a", "kind": "int", "default": 1.5}])",
                      "default of 'a'"},
        BadParameters{"NumberForABool", R"([{"name": "a", "kind": "bool", "default": 1}])",
                      "default of 'a'"},
        BadParameters{"UnknownKey", R"([{"name": "a", "kind": "bool", "value": true}])",
                      "unknown key 'value'"},
        BadParameters{"DeclaredTwice",
                      R"([{"name": "a", "kind": "bool"}, {"name": "a", "kind": "int"}])",
                      "'a' is declared twice"},
        BadParameters{"NotAnArray", R"({"name": "a"})", "expected an array"}),
    testing_support::CaseName{});

}  // namespace
