/*
 * Runs one timing challenge: a hand turns round a dial and has to be stopped just past a randomly
 * drawn angle. Start fits the dial to the player and the camera and draws the angle, Update turns
 * the hand, and Interact rates where it stopped. The result goes to the player's countdown, the
 * game manager's tallies and the sounds, and the object then destroys itself. Start has to come
 * before the others, since it finds the objects they use.
 */
#include "game/player/Skillcheck.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/core/Saturating.h"
#include "game/core/Timer.h"

namespace game {

using engine::GameObject;

namespace {

// Both amounts are added to timeLeft of the player's countdown, so the penalty is negative.
constexpr float kGreatBonus = 5.0f;
constexpr float kMissPenalty = -10.0f;
constexpr float kPuffLifetime = 5.0f;
// The puff sits just in front of the character.
constexpr glm::vec3 kPuffDepth{0.0f, 0.0f, 0.03f};
// SpawnPuk writes the bound of its draw as a plain 3, so it has to change together with this
// number.
constexpr std::size_t kPuffs = 3;
constexpr const char* kPlayer = "Player";
constexpr const char* kMainCamera = "Main Camera";
constexpr const char* kBar = "Скиллчек_1";
constexpr const char* kCursor = "Скиллчек_2";

// The player's puffs of wind, one of which a miss copies.
std::string PuffName(std::size_t index) {
  // The children are numbered from one: index 0 gives "Puk_1".
  return fmt::format("Puk_{}", index + 1);
}

template <class T>
T& Require(T* found, std::string_view what) {
  if (!found) throw std::runtime_error(fmt::format("the skillcheck finds no {}", what));
  return *found;
}

}  // namespace

void Skillcheck::Register() {
  engine::Registry::Get()
      .Register<Skillcheck>("Skillcheck")
      .Field("startAngle", &Skillcheck::startAngle)
      .Field("endAngle", &Skillcheck::endAngle)
      .Field("cursor", &Skillcheck::cursor)
      .Field("bar", &Skillcheck::bar)
      .Field("idealAngle", &Skillcheck::idealAngle)
      .Field("curAngle", &Skillcheck::curAngle)
      .Field("offset", &Skillcheck::offset)
      .Field("player", &Skillcheck::player)
      .Field("allowance", &Skillcheck::allowance)
      .Field("rotateSpeed", &Skillcheck::rotateSpeed)
      .Field("greatZone", &Skillcheck::greatZone)
      .Field("goodZone", &Skillcheck::goodZone)
      .Op("Interact", &Skillcheck::Interact)
      .Needs(&Skillcheck::Needs);
}

void Skillcheck::Needs(engine::SceneNeeds& needs) const {
  // The puffs can be asked for only if the player is there to hold them.
  if (const GameObject* owner = needs.Object(kPlayer)) {
    for (std::size_t i = 0; i < kPuffs; ++i) needs.Child(*owner, PuffName(i));
  }
  needs.Child(gameObject(), kBar);
  needs.Child(gameObject(), kCursor);
  needs.Object(kMainCamera);
}

void Skillcheck::Start() {
  // Counted on appearance, while hits are counted when rated. Of 10 shown with 4 great and 3 good,
  // the other 3 were missed or are still open.
  SaturatingIncrement(GameManager::Get(world()).data.totalSkill);
  player = Require(world().Find(kPlayer), "object \"Player\"").ref();
  // The dial shrinks with a character further back: at a player scale of 0.8 it gets 0.8 of its
  // own size.
  transform().SetLocalScale(transform().localScale() * player->transform().lossyScale().y);
  bar = Require(gameObject().FindChild(kBar), "child \"Скиллчек_1\"").ref();
  cursor = Require(gameObject().FindChild(kCursor), "child \"Скиллчек_2\"").ref();
  GameObject& camera = PlaceByCamera();
  FollowCamera(camera);
  idealAngle = world().random().Range(startAngle, endAngle);
  // Turned on top of the rotation it has in the scene, with the same minus sign as the hand in
  // Update, so both run the same way round and their angles can be compared directly.
  bar->transform().SetRotation(bar->transform().rotation() *
                               engine::Transform::ZRotation(-idealAngle));
}

void Skillcheck::Update() {
  curAngle += world().clock().deltaTime() * rotateSpeed;
  Require(cursor.get(), "hand").transform().SetRotation(engine::Transform::ZRotation(-curAngle));
  // A hand that passes the full turn answers by itself, which rates as late when both zones end
  // before 360.
  if (curAngle > 360.0f) Interact();
}

void Skillcheck::Interact() {
  // The hand's full turn and the player's key can both answer in one frame; only the first counts.
  if (rated_) return;
  rated_ = true;
  // The zones follow each other, and each includes its lower edge. With idealAngle 200, greatZone
  // 10 and goodZone 30, anything below 200 is early, 200 up to 210 is great, 210 up to 240 is
  // good, and 240 onwards is late.
  const float g = idealAngle + greatZone;
  const float k = g + goodZone;
  if (curAngle < idealAngle) {
    Miss("Рано");
  } else if (curAngle < g) {
    world().log().Write("Отлично");
    SaturatingIncrement(GameManager::Get(world()).data.greatSkill);
    GameManager::AddSkill(world());
    AddValue(kGreatBonus);
    AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::SkillcheckPassed);
  } else if (curAngle < k) {
    world().log().Write("Хорошо");
    // A good hit counts as a skill like a great one but adds no time.
    SaturatingIncrement(GameManager::Get(world()).data.goodSkill);
    GameManager::AddSkill(world());
    AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::SkillcheckPassed);
  } else {
    Miss("Поздно");
  }
  world().Destroy(&gameObject());
}

GameObject& Skillcheck::PlaceByCamera() {
  GameObject& camera = Require(world().Find(kMainCamera), "object \"Main Camera\"");
  const auto& view = Require(camera.GetComponent<engine::Camera>(), "camera on \"Main Camera\"");
  const float s = view.orthographicSize;
  const float a = view.aspect;
  // The view reaches s up and down and s times the aspect to each side; allowance keeps the dial
  // within a share of that. Size 5, aspect 1.6 and allowance 0.8 give up to 4 in height and 6.4 in
  // width.
  offset.y = world().random().Range(-s, s) * allowance;
  offset.x = world().random().Range(-s * a, s * a) * allowance;
  offset.z = 1.0f;
  transform().SetPosition(camera.transform().position() + offset);
  return camera;
}

void Skillcheck::FollowCamera(GameObject& camera) {
  Follow& follow = Require(GetComponent<Follow>(), "Follow component");
  follow.SetEnabled(true);
  // The offset drawn by PlaceByCamera is reused, so that call has to come first. The field named
  // player receives the camera here.
  follow.offset = offset;
  follow.player = camera.ref();
}

void Skillcheck::Miss(const char* line) {
  world().log().Write(line);
  AddValue(kMissPenalty);
  // The miss sounds have to stay consecutive in the Effect enum, because one is drawn by number
  // from the first onwards.
  const int first = static_cast<int>(AudioSystem::Effect::SkillcheckMissed);
  AudioSystem::Get(world()).PlaySound(
      world().random().Range(first, first + AudioSystem::kMissedEffects));
  SpawnPuk();
}

void Skillcheck::AddValue(float value) {
  GameObject& owner = Require(player.get(), "object \"Player\"");
  Require(owner.GetComponent<Timer>(), "countdown on \"Player\"").timeLeft += value;
}

void Skillcheck::SpawnPuk() {
  GameObject& owner = Require(player.get(), "object \"Player\"");
  std::array<GameObject*, kPuffs> puffs{};
  // All the puffs are looked up before the draw, so an absent one shows up on the first miss and
  // not just when chance picks it.
  for (std::size_t i = 0; i < puffs.size(); ++i) {
    const std::string name = PuffName(i);
    puffs[i] = owner.FindChild(name);
    if (!puffs[i]) {
      throw std::runtime_error(
          fmt::format("the skillcheck finds no child \"{}\" of \"Player\"", name));
    }
  }
  GameObject& chosen = *puffs[static_cast<std::size_t>(world().random().Range(0, 3))];
  // The copy appears at the first puff's place whichever one was drawn, but keeps the drawn one's
  // rotation.
  const glm::vec3 at = puffs[0]->transform().position() - kPuffDepth;
  GameObject* copy = world().Instantiate(chosen, at, chosen.transform().rotation());
  Require(copy->GetComponent<engine::ParticleSystem>(), "particle system on the puff").Play();
  // Interact destroys this object right after the miss, so the later removal of the copy is handed
  // to the game manager.
  GameManager::Get(world()).DestroyHelper(copy, kPuffLifetime);
}

}  // namespace game
