/*
 * Loads a rig with a CharacterView on its root and checks which sprite each part shows after one
 * frame. The table kParts supplies the sprites SetUp adds, the fields written into the scene and
 * the expected results. Since each sprite is named after its field, the name a part shows tells
 * which field dressed it, while "old" means the part was left as loaded.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/CharacterView.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Each field and the part of the rig that shows it.
const std::vector<std::pair<std::string, std::string>> kParts = {
    {"normalHead", "Голова_беспокоится_1"},
    {"thrilledHead", "Голова_беспокоится_1/Голова_беспокоится_2"},
    {"talkingHead", "Голова_беспокоится_1/Голова_говорит"},
    {"body", "Тело"},
    {"rightHand", "Тело/Правая рука"},
    {"leftHand", "Тело/Левая рука"},
    {"legs", "Ноги_стоит"},
    {"step1", "Ноги_шаг_1"},
    {"step2", "Ноги_шаг_2"},
    {"step3", "Ноги_шаг_3 (спереди тела)"},
    {"step4", "Ноги_шаг_4"},
};

// `children` is the finished JSON of the child objects, already joined by commas; when it is empty
// the key is left out.
std::string Part(const std::string& name, const std::string& children = "") {
  return fmt::format(
      R"({{"name": "{}", "components": [{{"type": "SpriteRenderer", "fields": {{"sprite": "old"}}}}]{}}})",
      name, children.empty() ? "" : ", \"children\": [" + children + "]");
}

// A rig with every part, each showing the sprite "old", less the part named by `without`; the
// view gives every field the sprite named after it, but leaves `legs` empty.
std::string Scene(const std::string& without = "") {
  // Leaving out a part drops its children too, as their text is nested in it: without "Тело" both
  // hands go as well.
  auto part = [&](const std::string& name, const std::string& children = "") {
    return name == without ? std::string() : Part(name, children);
  };
  // Skips empty items so that a part left out does not leave a stray comma, which would break the
  // JSON.
  auto join = [](std::vector<std::string> items) {
    std::string out;
    for (const std::string& item : items) {
      if (item.empty()) continue;
      out += (out.empty() ? "" : ", ") + item;
    }
    return out;
  };
  std::string fields;
  for (const auto& [field, path] : kParts) {
    // The field stays unset, which lets a test tell a cleared part ("") from an untouched one
    // ("old").
    if (field == "legs") continue;
    fields += fmt::format(R"({}"{}": "{}")", fields.empty() ? "" : ", ", field, field);
  }
  const std::string children = join({
      part("Голова_беспокоится_1", join({part("Голова_беспокоится_2"), part("Голова_говорит")})),
      part("Тело", join({part("Правая рука"), part("Левая рука")})),
      part("Ноги_стоит"),
      part("Ноги_шаг_1"),
      part("Ноги_шаг_2"),
      part("Ноги_шаг_3 (спереди тела)"),
      part("Ноги_шаг_4"),
  });
  return fmt::format(R"({{"objects": [{{"name": "Rig", "components": [
      {{"type": "CharacterView", "fields": {{{}}}}}], "children": [{}]}}]}})",
                     fields, children);
}

class CharacterViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    AddSprite("old");
    for (const auto& [field, path] : kParts) AddSprite(field);
  }
  void AddSprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    world.assets().Add<engine::Sprite>(name, sprite);
  }
  // `without` is a bare part name, not a path. The one frame lets the view's Start run before
  // sprites are read.
  void Load(const std::string& without = "") {
    ASSERT_EQ(world.LoadSceneText("Rig", Scene(without), "Rig.json"), std::nullopt);
    rig = world.Find("Rig");
    world.Frame(0.02f);
  }
  // The name of the sprite a part shows, or "" when it shows none.
  std::string Shown(const std::string& path) const {
    // The path must exist, since the result of FindChild is used unchecked.
    const auto* renderer = rig->FindChild(path)->GetComponent<engine::SpriteRenderer>();
    return renderer->sprite ? renderer->sprite->name : "";
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* rig = nullptr;
};

TEST_F(CharacterViewTest, StartGivesEachPartTheSpriteOfItsField) {
  Load();
  for (const auto& [field, path] : kParts) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Shown(path), field == "legs" ? "" : field);
  }
}

// A rig without the right hand: the parts before it are dressed, the rest keep their sprites.
TEST_F(CharacterViewTest, ARigWithoutAPartStopsThereAndSaysWhichPart) {
  Load("Правая рука");
  bool reached = false;
  // Relies on kParts being in the order the view dresses the parts: the four before the right hand
  // show their own sprites, the six after it stay "old", legs included.
  for (const auto& [field, path] : kParts) {
    SCOPED_TRACE(path);
    if (path == "Тело/Правая рука") {
      reached = true;
      // Shown cannot be called for the part that is not there.
      continue;
    }
    EXPECT_EQ(Shown(path), reached ? "old" : field);
  }
  EXPECT_TRUE(world.log().Contains(
      "error in CharacterView.Start on 'Rig': the rig has no part \"Тело/Правая рука\" with a "
      "sprite"));
}

}  // namespace
