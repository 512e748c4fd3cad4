// The game's singletons belong to one world: two worlds in one process never see each other's.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/core/GameManager.h"
#include "game/level/InteractObject.h"
#include "game/player/PlayerController.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

using engine::GameObject;

// A player beside a door, the four icon templates turned by iconDegrees, a game manager and a
// sound system.
void BuildLevel(engine::World& world, float iconDegrees) {
  // The door's icon comes first, and IconDegrees looks for its copy by this exact name plus
  // "(Clone)", so the two spellings have to change together.
  for (const char* name : {"Иконка_дверь", "Иконка_диалоги", "Иконка_рука", "Иконка_туалет"}) {
    GameObject* icon = world.CreateObject(name);
    icon->transform().SetLocalRotation(engine::Transform::ZRotation(iconDegrees));
    icon->AddComponent<engine::SpriteRenderer>();
  }
  GameObject* player = world.CreateObject("Player");
  player->AddComponent<game::PlayerController>()->SetEnabled(false);
  player->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.5f));
  player->AddComponent<engine::Rigidbody>();
  // The door stands at the origin with a box 2 wide, reaching x = 1, so at -50 the player is far
  // from it until the test moves it.
  player->transform().SetPosition({-50.0f, 0.0f, 0.0f});

  GameObject* door = world.CreateObject("Door");
  door->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f));
  GameObject* point = world.CreateObject("IconPoint", door);
  auto* item = door->AddComponent<game::InteractObject>();
  item->iconPosition = point->ref();

  world.CreateObject("GameManager")->AddComponent<game::GameManager>()->mixer = {
      "GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
  GameObject* sound = world.CreateObject("Sound");
  // Kept inactive while the component is added and its mixer set, so that the system can't become
  // active before the field has its value.
  sound->SetActive(false);
  sound->AddComponent<game::AudioSystem>()->mixer = {
      "GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
  sound->SetActive(true);
}

float IconDegrees(const engine::World& world) {
  // -1 stands for "no copy yet". It can't be mistaken for a result, since glm::angle of a unit
  // quaternion isn't negative.
  const GameObject* copy = world.Find("Иконка_дверь(Clone)");
  return copy ? glm::degrees(glm::angle(copy->transform().rotation())) : -1.0f;
}

TEST(TwoWorldsTest, EachWorldHasItsOwnSingletonsAndIconTemplates) {
  testing_support::RegisterTestTypes();
  testing_support::TempDir dirA, dirB;
  engine::World a, b;
  a.folders() = engine::DataFolders(dirA.path(), dirA.path());
  b.folders() = engine::DataFolders(dirB.path(), dirB.path());
  // The first world is built and has run a frame before the second exists. Were an instance shared
  // by the process, both lookups below would give the same object and one of each pair would fail.
  BuildLevel(a, 30.0f);
  a.Frame(0.02f);
  BuildLevel(b, 60.0f);
  b.Frame(0.02f);

  EXPECT_EQ(game::GameManager::instance(a).get(),
            a.Find("GameManager")->GetComponent<game::GameManager>());
  EXPECT_EQ(game::GameManager::instance(b).get(),
            b.Find("GameManager")->GetComponent<game::GameManager>());
  EXPECT_EQ(game::AudioSystem::instance(a).get(),
            a.Find("Sound")->GetComponent<game::AudioSystem>());
  EXPECT_EQ(game::AudioSystem::instance(b).get(),
            b.Find("Sound")->GetComponent<game::AudioSystem>());

  // Counted in b alone: a staying at 0 shows that the saved data is separate too, not just the
  // pointers.
  game::GameManager::AddStep(b);
  EXPECT_EQ(game::GameManager::instance(a)->data.stepAch, 0);
  EXPECT_EQ(game::GameManager::instance(b)->data.stepAch, 1);

  // Each world's door shows the icon of its own templates.
  for (engine::World* world : {&a, &b}) {
    // Puts the player onto the door at the origin, so that their boxes overlap and the steps that
    // follow can bring up the icon.
    world->Find("Player")->transform().SetPosition({0.0f, 0.0f, 0.0f});
    testing_support::Step(*world, 2);
  }
  // The angles differ between the worlds so that an icon copied from the other world's template
  // would be off by 30 degrees, far more than the tolerance for float rounding.
  EXPECT_NEAR(IconDegrees(a), 30.0f, 0.01f);
  EXPECT_NEAR(IconDegrees(b), 60.0f, 0.01f);
}

}  // namespace
