/*
 * Tries each listed component field with a template reference that points back at the component's
 * own surroundings and checks the refusal. One helper builds the scene, an Inner object holding
 * the component under a Holder parent, and the two tests differ only in the target they pass:
 * Inner itself or its parent. The two situations have different messages, so both are checked for
 * every row.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

// Every field of the game that names an object to copy. Naming the object that holds the
// component, or one above it, would make every copy copy the copier again (a player whose
// skillcheck is the player itself grows without end), so the scene is refused when it loads.
struct TemplateCase : testing_support::NamedCase {
  const char* type;
  // Both names go into the JSON and into the expected message as they are, so they must match the
  // registered spelling, such as the lowercase dialog.
  const char* field;
};

class SelfCopyingTemplateTest : public ::testing::TestWithParam<TemplateCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }
  // Returns the loader's error, or nullopt when the scene was accepted. The target is an object
  // path from the scene's root, so the component's own object is Holder/Inner and not just Inner.
  std::optional<std::string> Load(const std::string& target) {
    return world.LoadSceneText("Probe",
                               fmt::format(R"({{"objects": [{{"name": "Holder", "children": [
                                   {{"name": "Inner", "components": [{{"type": "{}",
                                     "fields": {{"{}": {{"object": "{}"}}}}}}]}}]}}]}})",
                                           GetParam().type, GetParam().field, target),
                               "Probe.json");
  }
  testing_support::TempDir dir;
  engine::World world;
};

TEST_P(SelfCopyingTemplateTest, ItsOwnObjectIsRefusedNamingTheField) {
  const std::string error = Load("Holder/Inner").value_or("");
  EXPECT_NE(error.find(fmt::format("Probe.json: object 'Holder/Inner': component '{}', field '{}': "
                                   "the template 'Holder/Inner' is the object that holds the "
                                   "component, so every copy would copy itself again",
                                   GetParam().type, GetParam().field)),
            std::string::npos)
      << error;
}

// The parent counts because copying Holder copies its children too, and with them Inner and the
// component that does the copying.
TEST_P(SelfCopyingTemplateTest, AnObjectAboveItIsRefusedNamingTheField) {
  const std::string error = Load("Holder").value_or("");
  EXPECT_NE(error.find(fmt::format("Probe.json: object 'Holder/Inner': component '{}', field '{}': "
                                   "the template 'Holder' holds the component's object",
                                   GetParam().type, GetParam().field)),
            std::string::npos)
      << error;
}

// The components get no other fields. The dialog, for one, also lacks the BoxCollider it needs, so
// the template complaint has to be the one that is reported.
INSTANTIATE_TEST_SUITE_P(
    GameTemplates, SelfCopyingTemplateTest,
    ::testing::Values(TemplateCase{"PlayerSkillcheck", "PlayerController", "skillcheck"},
                      TemplateCase{"ToiletBar", "Toilet", "toiletBar"},
                      TemplateCase{"BonusCloud", "SimpleTrigger", "bonusCloud"},
                      TemplateCase{"SpawnerTemplate", "SimpleSpawner", "template"},
                      TemplateCase{"RatItem", "RatSpawnSystem", "item"},
                      TemplateCase{"ReplacementBird", "Bird", "birdTemplate"},
                      TemplateCase{"SpeechCloud", "dialog", "dialogCloud"},
                      TemplateCase{"FadeScreen", "PauseMenu", "fadeTemplate"},
                      TemplateCase{"LoadingScreen", "Button", "loadingScreen"}),
    testing_support::CaseName{});

}  // namespace
