#include "game/player/Toilet.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "game/player/ToiletBar.h"

namespace game {

namespace {

constexpr float kAchievementDelay = 8.0f;
constexpr const char* kCameraStandName = "Toilet camera stand";
constexpr const char* kPlayer = "Player";
constexpr const char* kMainCamera = "Main Camera";

template <class T>
T& Require(T* thing, std::string_view what) {
  if (!thing) throw std::runtime_error(fmt::format("the toilet finds no {}", what));
  return *thing;
}

// The camera scales its zoom and offset by its target's world scale, so the stand point takes
// the character's to keep the view as it was.
engine::GameObject& MakeCameraStand(engine::World& world, Follow& follow,
                                    const engine::Transform& character) {
  engine::GameObject* stand = world.CreateObject(kCameraStandName);
  follow.SetTarget(stand);
  stand->transform().SetLocalScale(character.lossyScale());
  stand->transform().SetPosition(character.position());
  return *stand;
}

// The copy must carry ToiletBar on its own top object. Activate uses the returned reference to
// fill in backup and zone.
ToiletBar& ShowBar(engine::World& world, engine::GameObject& barTemplate, const glm::vec3& seat) {
  engine::GameObject* copy =
      world.Instantiate(barTemplate, seat, barTemplate.transform().rotation());
  // The template waits inactive in the scene so that it never runs a bar of its own.
  copy->SetActive(true);
  return Require(copy->GetComponent<ToiletBar>(), "ToiletBar on the toilet bar copy");
}

// Negative numbers are refused before the cast to an unsigned index. With 3 goals, 0 to 2 are
// accepted and 3 throws.
void MarkGoal(engine::World& world, std::int32_t goal) {
  auto& goals = GameManager::Get(world).data.curGoals;
  if (goal < 0 || static_cast<std::size_t>(goal) >= goals.size()) {
    throw std::runtime_error(fmt::format("the toilet's goal number {} is out of range", goal));
  }
  goals[static_cast<std::size_t>(goal)] = true;
}

}  // namespace

void Toilet::Register() {
  engine::Registry::Get()
      .Register<Toilet>("Toilet")
      .Field("anchor", &Toilet::anchor)
      .Field("goalNumber", &Toilet::goalNumber)
      .Field("player", &Toilet::player)
      .TemplateField("toiletBar", &Toilet::toiletBar)
      .Field("zone", &Toilet::zone)
      .Field("achievement", &Toilet::achievement)
      .Op("Activate", &Toilet::Activate)
      .Needs(&Toilet::Needs);
}

void Toilet::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kPlayer);
  needs.Object(kMainCamera);
}

// Replaces whatever the scene stored in player. If nothing is found the reference stays empty, and
// Activate throws when it asks for it.
void Toilet::Start() {
  engine::GameObject* found = world().Find(kPlayer);
  player = found ? found->ref() : engine::Ref<engine::GameObject>();
}

void Toilet::Activate() {
  engine::GameObject& camera = Require(world().Find(kMainCamera), "object \"Main Camera\"");
  Follow& follow = Require(camera.GetComponent<Follow>(), "Follow on \"Main Camera\"");
  engine::Transform& character = Require(player.get(), "player").transform();
  engine::GameObject& stand = MakeCameraStand(world(), follow, character);

  const glm::vec3 seat = Require(anchor.get(), "anchor").transform().position();
  ToiletBar& bar = ShowBar(world(), Require(toiletBar.get(), "toilet bar template"), seat);
  // Must be read before the character moves to the seat, or End would put the player back on the
  // toilet.
  bar.backup = character.position();

  character.SetPosition(seat);
  Require(player->GetComponent<engine::Animator>(), "Animator on \"Player\"").SetBool("poop", true);
  Require(player->GetComponent<Timer>(), "Timer on \"Player\"").freeze = true;

  bar.zone = zone;
  Require(zone.get(), "zone").SetActive(true);

  // The camera centres on the toilet and keeps the character's height.
  glm::vec3 standAt = stand.transform().position();
  // For a character at (2, 1) and a seat at (5, 3), the stand ends at (5, 1).
  standAt.x = seat.x;
  stand.transform().SetPosition(standAt);

  MarkGoal(world(), goalNumber);
  // Only the renderer is switched off; the component stays to run the routine started next.
  Require(GetComponent<engine::SpriteRenderer>(), "SpriteRenderer of its own").SetEnabled(false);
  StartRoutine(Achievement());
}

engine::Routine Toilet::Achievement() {
  co_await engine::Seconds{kAchievementDelay};
  GameManager::UnlockAchievement(achievement);
}

}  // namespace game
