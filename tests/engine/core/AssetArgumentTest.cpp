/*
 * Checks scene event entries whose argument is an asset, from the JSON text to the call that
 * changes a component. The fixture's Load writes a scene in which a Recorder on "Wiring" calls an
 * operation on "Sign", and RunEvents then makes that call. The names in the entry are resolved
 * against the world's asset list at load time, so bad ones fail the load and leave the running
 * scene alone. An asset value built in code skips that step and is checked by the operation
 * itself.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TestComponents.h"

using testing_support::Recorder;

namespace {

// A world whose asset list holds the sprites "door" and "window" and the clip "beep".
class AssetArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scenes name the Recorder type, so it has to be registered before one is loaded.
    testing_support::RegisterTestTypes();
    door = AddSprite("door");
    window = AddSprite("window");
    testing_support::AddClip(world, "beep", 0.1f);
  }

  // Returns the same pointer the asset list was given, so a test can tell by identity which sprite
  // a component shows.
  std::shared_ptr<engine::Sprite> AddSprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    world.assets().Add<engine::Sprite>(name, sprite);
    return sprite;
  }

  // "Sign" shows `shown` in a component of `type`; "Wiring" holds one entry that calls `op` on
  // it with `arg`, as the scene file writes it.
  std::optional<std::string> Load(const std::string& type, const std::string& op,
                                  const std::string& arg) {
    // Doubled braces come out as single ones. The argument goes in unquoted, so a caller passes a
    // string with its quotes, as "window", or a bare null or 3.
    const std::string json = fmt::format(
        R"({{"objects": [
             {{"name": "Sign", "components": [{{"type": "{0}", "fields": {{"sprite": "door"}}}}]}},
             {{"name": "Wiring", "components": [{{"type": "Recorder", "fields": {{"events": [
               {{"target": "Sign", "component": "{0}", "op": "{1}", "arg": {2}}}]}}}}]}}]}})",
        type, op, arg);
    // Gives nullopt when the scene loaded, otherwise the error message.
    return world.LoadSceneText("Assets", json, "Assets.json");
  }

  // Needs a scene from Load: both lookups are dereferenced without a check.
  Recorder& Wiring() { return *world.Find("Wiring")->GetComponent<Recorder>(); }

  engine::World world;
  std::shared_ptr<engine::Sprite> door;
  std::shared_ptr<engine::Sprite> window;
};

struct SpriteSetter : testing_support::NamedCase {
  const char* type;
  // Finds the sprite field of the component under test. The lambdas below spell out their return
  // type because without it they would return a copy, and the reference would outlive it.
  std::function<const engine::Asset<engine::Sprite>&(engine::GameObject&)> sprite;
};

class SpriteSetterTest : public AssetArgumentTest,
                         public ::testing::WithParamInterface<SpriteSetter> {};

TEST_P(SpriteSetterTest, AnEntryNamingASpriteSetsItAndNullClearsIt) {
  const SpriteSetter& c = GetParam();
  ASSERT_EQ(Load(c.type, "sprite", R"("window")"), std::nullopt);
  engine::GameObject& sign = *world.Find("Sign");
  // Loading alone does not make the call: the sprite from the scene's own field is still there
  // until RunEvents.
  EXPECT_EQ(c.sprite(sign).ptr, door);

  Wiring().RunEvents();
  EXPECT_EQ(c.sprite(sign).ptr, window);
  EXPECT_EQ(c.sprite(sign).name, "window");

  // This load sets the sprite to "door" again, so an empty one afterwards is the work of the null
  // entry. "Sign" is looked up afresh, not through the reference taken from the earlier scene.
  ASSERT_EQ(Load(c.type, "sprite", "null"), std::nullopt);
  Wiring().RunEvents();
  EXPECT_FALSE(c.sprite(*world.Find("Sign")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteSetterTest,
    ::testing::Values(
        SpriteSetter{"SpriteRenderer", "SpriteRenderer",
                     [](engine::GameObject& o) -> const engine::Asset<engine::Sprite>& {
                       return o.GetComponent<engine::SpriteRenderer>()->sprite;
                     }},
        SpriteSetter{"Image", "Image",
                     [](engine::GameObject& o) -> const engine::Asset<engine::Sprite>& {
                       return o.GetComponent<engine::Image>()->sprite;
                     }}),
    testing_support::CaseName{});

// Just the copy's events are run. Its target lies outside the copied object, so the call must
// reach the same "Sign" with the asset still in the argument.
TEST_F(AssetArgumentTest, ACopiedListKeepsItsAsset) {
  ASSERT_EQ(Load("SpriteRenderer", "sprite", R"("window")"), std::nullopt);
  engine::GameObject* copy = world.Instantiate(*world.Find("Wiring"));
  copy->GetComponent<Recorder>()->RunEvents();
  EXPECT_EQ(world.Find("Sign")->GetComponent<engine::SpriteRenderer>()->sprite.ptr, window);
}

// Code may hand an operation a value of its own making; an asset of the wrong kind is refused.
TEST_F(AssetArgumentTest, AnAssetOfAnotherKindIsRefusedByTheCall) {
  ASSERT_EQ(Load("SpriteRenderer", "sprite", R"("window")"), std::nullopt);
  auto* renderer = world.Find("Sign")->GetComponent<engine::SpriteRenderer>();
  const engine::OperationInfo* op = renderer->type().FindOperation("sprite");
  ASSERT_NE(op, nullptr);
  // The name, type and pointer agree with one another and the clip exists, so the refusal can rest
  // on nothing but its kind.
  const engine::Value clip(engine::AssetValue{"beep", typeid(engine::AudioClip),
                                              world.assets().Find<engine::AudioClip>("beep")});
  EXPECT_THROW(op->call(*renderer, clip), engine::FieldError);
  // The events were never run, so "door" is the sprite from the scene, and the refused call must
  // not have cleared or replaced it.
  EXPECT_EQ(renderer->sprite.ptr, door);
}

struct BadArgument : testing_support::NamedCase {
  const char* op;
  // JSON text, put into the scene as it stands.
  const char* arg;
  const char* expected;
};

class AssetArgumentErrorTest : public AssetArgumentTest,
                               public ::testing::WithParamInterface<BadArgument> {};

TEST_P(AssetArgumentErrorTest, NamesTheFileObjectAndFieldAndKeepsTheCurrentScene) {
  // A scene has to be active before the failing load, so that there is something to keep.
  ASSERT_EQ(world.LoadSceneText("Good", R"({"objects": [{"name": "Keep"}]})", "Good.json"),
            std::nullopt);
  const std::optional<std::string> error = Load("SpriteRenderer", GetParam().op, GetParam().arg);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Assets.json"), std::string::npos) << *error;
  // The path leads from the object through the component and field to the entry's index, which
  // counts from 0.
  EXPECT_NE(error->find("object 'Wiring': component 'Recorder', field 'events': entry 0: "),
            std::string::npos)
      << *error;
  EXPECT_NE(error->find(GetParam().expected), std::string::npos) << *error;
  EXPECT_EQ(world.activeSceneName(), "Good");
  EXPECT_NE(world.Find("Keep"), nullptr);
}

// "beep" is in the asset list, but as a clip: the lookup goes by type as well as name, so it is
// reported as unknown just like "chimney". A number is refused for its JSON type before any
// lookup.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetArgumentErrorTest,
    ::testing::Values(BadArgument{"UnknownName", "sprite", R"("chimney")",
                                  "operation 'sprite': unknown asset 'chimney'"},
                      BadArgument{"AClipForASprite", "sprite", R"("beep")",
                                  "operation 'sprite': unknown asset 'beep'"},
                      BadArgument{"ANumberForASprite", "sprite", "3",
                                  "operation 'sprite' takes an asset, got a number"}),
    testing_support::CaseName{});

}  // namespace
