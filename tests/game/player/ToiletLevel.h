#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "game/level/SimpleTrigger.h"
#include "game/player/PlayerController.h"
#include "game/player/Toilet.h"
#include "game/player/ToiletBar.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace toilet_test {

// An eighth of a second is exact in binary, so heights and gut values compare exactly.
constexpr float kDt = 0.125f;
constexpr float kStartGut = 10.0f;
constexpr float kCountdown = 100.0f;
constexpr const char* kBarTemplate = "Прогресс_туалета";
constexpr const char* kRunningBar = "Прогресс_туалета(Clone)";

// A level in miniature: "Player" with controller, animator, countdown and sound system,
// "Main Camera" following it, a game manager, one toilet with its zone and the bar template.
class ToiletLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    testing_support::AddGameManager(world);
    world.CreateObject("Remake");
    MakePlayer();
    MakeCamera();
    MakeBarTemplate();
    toilet = MakeToilet("Toilet", {4.0f, 0.0f, 0.0f}, 2);
    world.Frame(kDt);
  }

  engine::Asset<engine::AudioClip> AddClip(const std::string& name, float seconds) {
    return testing_support::AddClip(world, name, seconds);
  }

  // A toilet at the position, its seat a little below and in front of it.
  game::Toilet* MakeToilet(const std::string& name, const glm::vec3& at, int goal) {
    engine::GameObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(at);
    object->AddComponent<engine::SpriteRenderer>();
    engine::GameObject* seat = world.CreateObject("Anchor", object);
    // The bar then stands at height 0, where its cursor's heights carry over exactly.
    seat->transform().SetLocalPosition({0.25f, -1.0f, -0.5f});

    engine::GameObject* zone = world.CreateObject(name + " zone");
    zone->SetActive(false);
    zone->AddComponent<engine::BoxCollider>();
    zone->AddComponent<game::SimpleTrigger>()->type = game::SimpleTrigger::TriggerType::toiletZone;

    auto* t = object->AddComponent<game::Toilet>();
    t->anchor = seat->ref();
    t->goalNumber = goal;
    t->toiletBar = barTemplate->ref();
    t->zone = zone->ref();
    t->achievement = "first toilet";
    return t;
  }

  // Uses the toilet and gives the running bar, which starts in the next frame.
  game::ToiletBar& Sit(game::Toilet& t) {
    t.Activate();
    engine::GameObject* copy = world.Find(kRunningBar);
    if (!copy) throw std::runtime_error("no running toilet bar");
    return *copy->GetComponent<game::ToiletBar>();
  }

  // One frame in which the action key goes down.
  void FrameWithPress() {
    auto& input = world.Service<engine::Input>();
    input.Push(engine::InputEvent::KeyDown(engine::Key::Space));
    input.Push(engine::InputEvent::KeyUp(engine::Key::Space));
    world.Frame(kDt);
  }

  bool ToiletErrors() { return world.log().Contains("error in Toilet"); }

  static float CursorY(const game::ToiletBar& bar) {
    return bar.cursor->transform().localPosition().y;
  }

  // Objects that play the named clip now.
  std::vector<engine::GameObject*> SoundObjects(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (auto* source : world.FindObjectsOfType<engine::AudioSource>()) {
      if (source->gameObject().name() == name && source->clip && source->clip->name() == name) {
        out.push_back(&source->gameObject());
      }
    }
    return out;
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* player = nullptr;
  game::PlayerController* controller = nullptr;
  engine::Animator* animator = nullptr;
  game::Timer* countdown = nullptr;
  game::Follow* follow = nullptr;
  engine::GameObject* barTemplate = nullptr;
  game::ToiletBar* templateBar = nullptr;
  game::Toilet* toilet = nullptr;
  const glm::vec3 standing{-3.0f, 1.0f, 0.5f};

 private:
  void MakePlayer() {
    // Built inactive so that the sound system wakes with its mixer set.
    player = world.CreateObject("Player");
    player->SetActive(false);
    player->transform().SetLocalPosition(standing);
    player->transform().SetLocalScale(glm::vec3(0.5f));
    controller = player->AddComponent<game::PlayerController>();
    controller->curPoopValue = kStartGut;
    // Only its fields take part here; its own frame step belongs to the controller's tests.
    controller->SetEnabled(false);
    animator = player->AddComponent<engine::Animator>();
    countdown = player->AddComponent<game::Timer>();
    countdown->timeLeft = kCountdown;
    auto* sound = player->AddComponent<game::AudioSystem>();
    sound->mixer = {"GameMixer", world.assets().Find<engine::AudioMixer>("GameMixer")};
    player->SetActive(true);
  }

  void MakeCamera() {
    follow = world.CreateObject("Main Camera")->AddComponent<game::Follow>();
    follow->SetTarget(player);
  }

  // Inactive, as templates wait in the scene; the bar is a copy of it.
  void MakeBarTemplate() {
    barTemplate = world.CreateObject(kBarTemplate);
    barTemplate->SetActive(false);
    barTemplate->transform().SetLocalPosition({100.0f, 100.0f, 0.0f});
    world.CreateObject("Шкала_1", barTemplate);
    world.CreateObject("Шкала_2", barTemplate)->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    templateBar = barTemplate->AddComponent<game::ToiletBar>();
    templateBar->offset = {0.0f, 2.0f, 0.0f};
    templateBar->speed = -1.0f;
    templateBar->sense = 1.0f;
    templateBar->poopSounds = {AddClip("plop", 30.0f), AddClip("splash", 30.0f)};
  }
};

}  // namespace toilet_test
