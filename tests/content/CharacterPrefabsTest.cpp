// The characters as their prefabs ship (Level 1's caretaker and kid, Level 2's office, Level 3's
// station): the rig has every part the game looks up, dressed in the character's own art; it
// stands on its pivot at its height with no part adrift in any leg pose, and what it carries
// held; and the character walks a path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/vec3.hpp>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/NPCController.h"
#include "tests/support/CaseName.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;

const char* const kLegPoses[] = {"Ноги_стоит", "Ноги_шаг_1", "Ноги_шаг_2",
                                 "Ноги_шаг_3 (спереди тела)", "Ноги_шаг_4"};

// A picture's rectangle in the world.
struct Box {
  float left = std::numeric_limits<float>::max();
  float bottom = std::numeric_limits<float>::max();
  float right = std::numeric_limits<float>::lowest();
  float top = std::numeric_limits<float>::lowest();

  void Add(const Box& b) {
    left = std::min(left, b.left);
    bottom = std::min(bottom, b.bottom);
    right = std::max(right, b.right);
    top = std::max(top, b.top);
  }
  bool Overlaps(const Box& b) const {
    return left < b.right && b.left < right && bottom < b.top && b.bottom < top;
  }
};

struct CharacterCase : testing_support::NamedCase {
  std::string art;      // what the names of its sprites start with
  float minHeight = 0;  // world units, standing at scale 1
  float maxHeight = 0;
  // What the rig carries beyond its eleven parts, each held by the part it hangs from.
  std::vector<std::string> held = {};
  std::string onFloor = {};  // one of `held` that stands on the floor with the character
};

// A world on the game's content where a character can be put.
struct Stage {
  Stage() {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::UseContent(world);
  }

  // The prefab as `gutrun --check` sees it: staged, not woken.
  engine::SceneBuild Alone(const std::string& prefab) {
    return engine::BuildPrefabAlone(world, prefab, prefab + ".json");
  }

  // The character at the origin with its path: one point 3 units to its right; and the player
  // its footsteps are heard by.
  engine::GameObject& Walker(const std::string& prefab) {
    const std::string scene =
        R"({"objects": [{"name": "Player"}, {"name": "Конец", "position": [3, 0, 0]},
        {"name": "Walker", "prefab": ")" +
        prefab +
        R"(", "overrides": [{"path": "", "component": "NPCController",
          "fields": {"points": [{"object": "Конец"}]}}]}]})";
    EXPECT_EQ(world.LoadSceneText("Walk", scene, "Walk.json"), std::nullopt);
    return *world.Find("Walker");
  }

  testing_support::TempDir dir;
  engine::World world;
};

class CharacterPrefab : public ::testing::TestWithParam<CharacterCase> {
 protected:
  Stage stage;
  engine::World& world = stage.world;
};

// The rectangle of the picture the rig's part shows; nothing when there is no such part or it
// shows none.
std::optional<Box> PictureBox(const engine::GameObject& rig, const char* path) {
  const engine::GameObject* part = rig.FindChild(path);
  const auto* renderer = part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!renderer || !renderer->sprite) return std::nullopt;
  const engine::Sprite& sprite = *renderer->sprite.get();
  const glm::vec3 at = part->transform().position();
  const glm::vec3 scale = part->transform().lossyScale();
  const float w = static_cast<float>(sprite.size.x) / sprite.pixelsPerUnit * scale.x;
  const float h = static_cast<float>(sprite.size.y) / sprite.pixelsPerUnit * scale.y;
  const float left = at.x - sprite.pivot.x * w;
  const float bottom = at.y - sprite.pivot.y * h;
  return Box{left, bottom, left + w, bottom + h};
}

// Every sprite renderer of the tree, shown or hidden.
void Renderers(const engine::GameObject& object, std::vector<const engine::SpriteRenderer*>& out) {
  if (const auto* renderer = object.GetComponent<engine::SpriteRenderer>()) out.push_back(renderer);
  for (const auto& child : object.children()) Renderers(*child, out);
}

// The log's lines, for a failure's message.
std::string LogText(engine::World& world) {
  std::string text;
  for (const std::string& line : world.log().recent()) text += line + "\n";
  return text;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_P(CharacterPrefab, HasEveryPartTheGameLooksUp) {
  const engine::SceneBuild build = stage.Alone(GetParam().name);
  ASSERT_EQ(build.error, std::nullopt);
  ASSERT_EQ(build.roots.size(), 1u);
  engine::SceneNeeds needs(build.roots, true);
  needs.Ask(*build.roots[0]);
  for (const std::string& missing : needs.missing()) ADD_FAILURE() << missing;
}

// Every picture the rig shows, in any state, is the character's own, and none of them wears the
// player's mustard.
TEST_P(CharacterPrefab, EveryPartShowsTheCharactersOwnArt) {
  engine::GameObject& rig = stage.Walker(GetParam().name);
  testing_support::Step(world, 1, kDt);
  ASSERT_FALSE(world.log().Contains("error in")) << LogText(world);
  std::vector<const engine::SpriteRenderer*> parts;
  Renderers(rig, parts);
  EXPECT_EQ(parts.size(), 11u + GetParam().held.size());
  for (const auto* renderer : parts) {
    SCOPED_TRACE(renderer->gameObject().Path());
    ASSERT_TRUE(renderer->sprite);
    EXPECT_EQ(renderer->sprite->name.rfind(GetParam().art, 0), 0u) << renderer->sprite->name;
    const std::string svg = ReadText(fs::path(GUTRUN_CONTENT_DIR) / renderer->sprite->file);
    EXPECT_EQ(svg.find("#E8B23A"), std::string::npos);
  }
}

// Standing on its pivot at its height; the head, hands and every leg pose touch the body.
TEST_P(CharacterPrefab, StandsOnItsPivotWithEveryPartJoined) {
  const engine::SceneBuild build = stage.Alone(GetParam().name);
  ASSERT_EQ(build.error, std::nullopt);
  const engine::GameObject& rig = *build.roots[0];
  const std::optional<Box> body = PictureBox(rig, "Тело");
  ASSERT_TRUE(body.has_value());
  Box standing = *body;
  for (const char* part : {"Голова_беспокоится_1", "Тело/Правая рука", "Тело/Левая рука"}) {
    SCOPED_TRACE(part);
    const std::optional<Box> box = PictureBox(rig, part);
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->Overlaps(*body));
    standing.Add(*box);
  }
  for (const char* pose : kLegPoses) {
    SCOPED_TRACE(pose);
    const std::optional<Box> legs = PictureBox(rig, pose);
    ASSERT_TRUE(legs.has_value());
    EXPECT_NEAR(legs->bottom, 0.0f, 1e-4f);
    EXPECT_TRUE(legs->Overlaps(*body));
    if (pose == kLegPoses[0]) standing.Add(*legs);
  }
  EXPECT_NEAR(standing.bottom, 0.0f, 1e-4f);
  EXPECT_GE(standing.top, GetParam().minHeight);
  EXPECT_LE(standing.top, GetParam().maxHeight);
  for (const std::string& thing : GetParam().held) {
    SCOPED_TRACE(thing);
    const std::optional<Box> box = PictureBox(rig, thing.c_str());
    const std::optional<Box> holder = PictureBox(rig, thing.substr(0, thing.rfind('/')).c_str());
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(holder.has_value());
    EXPECT_TRUE(box->Overlaps(*holder));
    if (thing == GetParam().onFloor) {
      EXPECT_NEAR(box->bottom, 0.0f, 0.01f);
    }
  }
}

TEST_P(CharacterPrefab, WalksAPathToItsEndAndStops) {
  engine::GameObject& walker = stage.Walker(GetParam().name);
  auto* npc = walker.GetComponent<game::NPCController>();
  const auto* animator = walker.GetComponent<engine::Animator>();
  testing_support::Step(world, 1, kDt);
  npc->FollowPath(0);
  testing_support::Step(world, 10, kDt);
  EXPECT_GT(walker.transform().position().x, 0.0f);
  EXPECT_EQ(animator->GetFloat("speed"), 1.0f);
  ASSERT_TRUE(testing_support::StepUntil(
      world, [&] { return !npc->curLeg; }, 10.0, kDt));
  EXPECT_EQ(walker.transform().position(), glm::vec3(3, 0, 0));
  EXPECT_EQ(animator->GetFloat("speed"), 0.0f);
  EXPECT_FALSE(world.log().Contains("error in")) << LogText(world);
}

const CharacterCase kFlat[] = {
    {{"Caretaker"}, "caretaker_", 7.6f, 8.4f},
    {{"Kid"}, "kid_", 3.2f, 3.8f},
};

INSTANTIATE_TEST_SUITE_P(Level1, CharacterPrefab, ::testing::ValuesIn(kFlat),
                         testing_support::CaseName());

const CharacterCase kOffice[] = {
    {{"Receptionist"}, "office_receptionist_", 6.3f, 6.9f},
    {{"Colleague"}, "office_colleague_", 7.5f, 8.1f},
    {{"PhoneColleague"}, "office_phone_", 6.0f, 6.6f},
    {{"Boss"}, "office_boss_", 7.7f, 8.4f},
};

INSTANTIATE_TEST_SUITE_P(Level2, CharacterPrefab, ::testing::ValuesIn(kOffice),
                         testing_support::CaseName());

// A conversation marks its speaker with the float "isTalking"; the talking head shows while it is
// set, and the animator takes the parameter without complaint.
class TalkingCharacter : public CharacterPrefab {};

TEST_P(TalkingCharacter, ShowsItsTalkingHeadWhileItSpeaks) {
  engine::GameObject& rig = stage.Walker(GetParam().name);
  const engine::GameObject* talking = rig.FindChild("Голова_беспокоится_1/Голова_говорит");
  ASSERT_NE(talking, nullptr);
  testing_support::Step(world, 1, kDt);
  EXPECT_FALSE(talking->activeSelf());
  rig.GetComponent<engine::Animator>()->SetFloat("isTalking", 1.0f);
  testing_support::Step(world, 2, kDt);
  EXPECT_TRUE(talking->activeSelf());
  rig.GetComponent<engine::Animator>()->SetFloat("isTalking", 0.0f);
  testing_support::Step(world, 2, kDt);
  EXPECT_FALSE(talking->activeSelf());
  EXPECT_FALSE(world.log().Contains("animator on")) << LogText(world);
}

INSTANTIATE_TEST_SUITE_P(Level2, TalkingCharacter, ::testing::ValuesIn(kOffice),
                         testing_support::CaseName());
INSTANTIATE_TEST_SUITE_P(Level1, TalkingCharacter, ::testing::ValuesIn(kFlat),
                         testing_support::CaseName());

// A level places a second colleague by naming the "_b" sprites in his CharacterView: each one is
// a new colouring of a sprite of the first, drawn on the same canvas with the same pivot, so the
// rig stays joined.
TEST(CharacterPrefabs, TheSecondColleaguesSpritesFitTheFirstsRig) {
  Stage stage;
  const engine::Assets& assets = stage.world.assets();
  for (const char* part : {"body", "head", "head_thrilled", "head_talking", "hand", "hand_mug"}) {
    SCOPED_TRACE(part);
    const std::string first = std::string("office_colleague_") + part;
    const auto a = assets.Find<engine::Sprite>(first);
    const auto b = assets.Find<engine::Sprite>(first + "_b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size, b->size);
    EXPECT_EQ(a->pivot, b->pivot);
    EXPECT_NE(ReadText(fs::path(GUTRUN_CONTENT_DIR) / a->file),
              ReadText(fs::path(GUTRUN_CONTENT_DIR) / b->file));
  }
}

// The boss walks slowly and importantly: over the same path every other character of the office
// arrives before him.
TEST(CharacterPrefabs, TheBossIsTheOfficesSlowestWalker) {
  std::map<std::string, float> arrival;
  for (const CharacterCase& office : kOffice) {
    Stage stage;
    engine::GameObject& walker = stage.Walker(office.name);
    testing_support::Step(stage.world, 1, kDt);
    walker.GetComponent<game::NPCController>()->FollowPath(0);
    const auto at = testing_support::StepUntil(
        stage.world, [&] { return walker.transform().position().x == 3.0f; }, 10.0, kDt);
    ASSERT_TRUE(at.has_value()) << office.name;
    arrival[office.name] = *at;
  }
  for (const CharacterCase& office : kOffice) {
    if (office.name != "Boss") {
      EXPECT_LT(arrival[office.name], arrival["Boss"]) << office.name;
    }
  }
}
const CharacterCase kStation[] = {
    CharacterCase{{"Traveller"},
                  "station_traveller_",
                  6.6f,
                  7.2f,
                  {"Тело/Левая рука/Чемодан"},
                  "Тело/Левая рука/Чемодан"},
    CharacterCase{{"Cleaner"}, "station_cleaner_", 4.9f, 5.5f},
    CharacterCase{{"Conductor"}, "station_conductor_", 8.6f, 9.2f, {"Тело/Ключ"}},
    CharacterCase{{"Barista"}, "station_barista_", 6.6f, 7.2f}};

INSTANTIATE_TEST_SUITE_P(Level3, CharacterPrefab, ::testing::ValuesIn(kStation),
                         testing_support::CaseName());
INSTANTIATE_TEST_SUITE_P(Level3, TalkingCharacter, ::testing::ValuesIn(kStation),
                         testing_support::CaseName());

// The caretaker is the slow one: over the same path every other character of the level arrives
// before him.
TEST(CharacterPrefabs, TheCaretakerIsTheSlowestWalker) {
  std::map<std::string, float> arrival;
  for (const char* prefab : {"Granny", "Neighbour", "Kid", "Caretaker"}) {
    Stage stage;
    engine::GameObject& walker = stage.Walker(prefab);
    testing_support::Step(stage.world, 1, kDt);
    walker.GetComponent<game::NPCController>()->FollowPath(0);
    const auto at = testing_support::StepUntil(
        stage.world, [&] { return walker.transform().position().x == 3.0f; }, 10.0, kDt);
    ASSERT_TRUE(at.has_value()) << prefab;
    arrival[prefab] = *at;
  }
  for (const char* other : {"Granny", "Neighbour", "Kid"}) {
    EXPECT_LT(arrival[other], arrival["Caretaker"]) << other;
  }
}

// Level 3's characters meet one another and the player in one scene: each draws in a band of
// sorting orders of its own, none shared with another or the player, all under the icons.
TEST(CharacterPrefabs, Level3sCharactersDrawInBandsOfTheirOwn) {
  constexpr int kIcons = 30;
  Stage stage;
  std::map<std::string, std::pair<int, int>> bands;
  for (const char* prefab : {"Player", "Traveller", "Cleaner", "Conductor", "Barista"}) {
    const engine::SceneBuild build = stage.Alone(prefab);
    ASSERT_EQ(build.error, std::nullopt) << prefab;
    std::vector<const engine::SpriteRenderer*> parts;
    Renderers(*build.roots[0], parts);
    ASSERT_FALSE(parts.empty()) << prefab;
    std::pair<int, int> band{parts[0]->sortingOrder, parts[0]->sortingOrder};
    for (const auto* renderer : parts) {
      band.first = std::min(band.first, renderer->sortingOrder);
      band.second = std::max(band.second, renderer->sortingOrder);
    }
    EXPECT_LT(band.second, kIcons) << prefab;
    bands[prefab] = band;
  }
  for (const auto& [one, a] : bands) {
    for (const auto& [other, b] : bands) {
      if (one < other) {
        EXPECT_TRUE(a.second < b.first || b.second < a.first) << one << " and " << other;
      }
    }
  }
}

}  // namespace
