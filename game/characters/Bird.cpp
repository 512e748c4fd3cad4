#include "game/characters/Bird.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GameManager.h"

namespace game {

namespace {

constexpr float kScale = 1.5f;
constexpr float kMinSpeed = 30.0f;
constexpr float kMaxSpeed = 50.0f;
constexpr float kReplaceDelay = 2.0f;
constexpr const char* kPlayer = "Player";
// Replacement birds rest low, just in front of the scenery.
constexpr float kRestLow = 0.5f;
constexpr float kRestHigh = 1.0f;
constexpr float kRestDepth = -0.1f;
constexpr float kMinDistanceFromPlayer = 40.0f;
// A strip that lies wholly near the player would never give a far enough place, so the search
// stops after this many draws and takes the farthest.
constexpr int kPlaceDraws = 32;

engine::GameObject& Require(const engine::Ref<engine::GameObject>& ref, const char* what) {
  if (!ref) throw std::runtime_error(fmt::format("the bird has no {}", what));
  return *ref;
}

}  // namespace

void Bird::Register() {
  engine::Registry::Get()
      .Register<Bird>("Bird")
      .Field("speed", &Bird::speed)
      .Field("leftBorder", &Bird::leftBorder)
      .Field("rightBorder", &Bird::rightBorder)
      .TemplateField("birdTemplate", &Bird::birdTemplate)
      .Field("clips", &Bird::clips)
      .Field("animator", &Bird::animator)
      .Op("FlyAway", &Bird::FlyAway)
      .Op("DestroyObject", &Bird::DestroyObject)
      .Needs(&Bird::Needs);
}

void Bird::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kPlayer);
}

void Bird::Start() {
  auto* anim = GetComponent<engine::Animator>();
  if (!anim) throw std::runtime_error("the bird has no Animator");
  animator = anim->ref<engine::Animator>();
  engine::Random& random = world().random();
  // Birds do not flap in step.
  anim->SetFloat("offset", random.Range(0.0f, 1.0f));
  const int facing = random.Range(0, 2);
  transform().SetLocalScale({(static_cast<float>(facing) - 0.5f) * 2.0f * kScale, kScale, kScale});
  speed = random.Range(kMinSpeed, kMaxSpeed);
  ChooseClip();
}

void Bird::OnTriggerEnter(engine::BoxCollider& other) {
  if (other.gameObject().name() != "Player") return;
  GameManager::AddBird(world());
  FlyAway();
}

void Bird::FlyAway() {
  Source().Play();
  engine::Random& random = world().random();
  const float x = random.Range(-1.0f, 1.0f);
  const float y = random.Range(0.5f, 1.0f);
  const glm::vec3 direction = glm::normalize(glm::vec3(x, y, 0.0f));
  // The sprite faces left; flying to the right mirrors it.
  transform().SetLocalScale({direction.x > 0.0f ? -kScale : kScale, kScale, kScale});
  StartRoutine(Moving(direction));
  Invoke("DestroyObject", kReplaceDelay);
}

// Puts a fresh bird somewhere else between the borders, away from the player, and goes.
void Bird::DestroyObject() {
  engine::GameObject& original = Require(birdTemplate, "bird template");
  if (!original.GetComponent<Bird>()) throw std::runtime_error("the bird template has no Bird");
  engine::GameObject* player = world().Find(kPlayer);
  if (!player) throw std::runtime_error("there is no \"Player\" to keep the new bird away from");
  const glm::vec3 place = ReplacementPlace(player->transform().position());
  engine::GameObject* copy = world().Instantiate(original, place, original.transform().rotation());
  Bird* bird = copy->GetComponent<Bird>();
  bird->leftBorder = leftBorder;
  bird->rightBorder = rightBorder;
  // The copy's own reference to the template was pointed at itself; the next bird is again
  // made from the template, or every generation would add "(Clone)" to the name.
  bird->birdTemplate = birdTemplate;
  world().Destroy(&gameObject());
}

engine::Routine Bird::Moving(glm::vec3 direction) {
  while (true) {
    engine::Transform& t = transform();
    t.SetPosition(t.position() + direction * speed * world().clock().deltaTime());
    co_await engine::NextFrame{};
  }
}

void Bird::ChooseClip() {
  if (clips.empty()) return;
  const int i = world().random().Range(0, static_cast<int>(clips.size()));
  Source().clip = clips[static_cast<std::size_t>(i)];
}

// The first place drawn that is far enough from the player, or else the farthest of the draws.
glm::vec3 Bird::ReplacementPlace(const glm::vec3& player) {
  const float left = Require(leftBorder, "left border").transform().position().x;
  const float right = Require(rightBorder, "right border").transform().position().x;
  engine::Random& random = world().random();
  glm::vec3 farthest{0.0f};
  float farthestDistance = -1.0f;
  for (int draw = 0; draw < kPlaceDraws; ++draw) {
    const float x = random.Range(left, right);
    const glm::vec3 place{x, random.Range(kRestLow, kRestHigh), kRestDepth};
    const float distance = glm::distance(player, place);
    if (distance >= kMinDistanceFromPlayer) return place;
    if (distance > farthestDistance) {
      farthest = place;
      farthestDistance = distance;
    }
  }
  return farthest;
}

engine::AudioSource& Bird::Source() const {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) throw std::runtime_error("the bird has no AudioSource");
  return *source;
}

}  // namespace game
