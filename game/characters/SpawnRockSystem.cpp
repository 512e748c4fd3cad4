/*
 * Builds falling rocks along a broken line of scene points. While the switch is on, the frame
 * update drops one rock: a random spot and sprite are drawn, a body with gravity and a random spin
 * is attached, and a routine removes the rock after its lifetime. The registry also exposes a
 * single drop, which works whether or not the switch is on.
 */
#include "game/characters/SpawnRockSystem.h"

#include <fmt/format.h>

#include <glm/common.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

constexpr float kMaxSpin = 10.0f;
constexpr float kRockLifetime = 5.0f;

}  // namespace

void SpawnRockSystem::Register() {
  engine::Registry::Get()
      .Register<SpawnRockSystem>("SpawnRockSystem")
      .Field("isActive", &SpawnRockSystem::isActive)
      .Field("sprites", &SpawnRockSystem::sprites)
      .Field("points", &SpawnRockSystem::points)
      .Setter("isActive", &SpawnRockSystem::isActive)
      .Op("SpawnObject", &SpawnRockSystem::SpawnObject);
}

void SpawnRockSystem::Start() {
  // Overrides a value set in the scene, so rocks wait until something switches them on later.
  isActive = false;
}

void SpawnRockSystem::Update() {
  if (isActive) SpawnObject();
}

// Every segment of the line is equally likely, whatever its length.
void SpawnRockSystem::SpawnObject() {
  // A line needs two ends and the sprite draw a non-empty list.
  if (points.size() < 2 || sprites.empty()) return;
  engine::Random& random = world().random();
  // Relies on an exclusive upper bound: four points give i from 0 to 2, so i + 1 stays within the
  // list.
  const auto i = static_cast<std::size_t>(random.Range(0, static_cast<int>(points.size()) - 1));
  const glm::vec3 position = glm::mix(Point(i), Point(i + 1), random.Range(0.0f, 1.0f));

  engine::GameObject* rock = world().CreateObject("");
  rock->transform().SetPosition(position);
  const int sprite = random.Range(0, static_cast<int>(sprites.size()));
  rock->AddComponent<engine::SpriteRenderer>()->sprite = sprites[static_cast<std::size_t>(sprite)];
  auto* body = rock->AddComponent<engine::Rigidbody>();
  body->isKinematic = false;
  body->useGravity = true;
  body->AddAngularImpulse(random.Range(-kMaxSpin, kMaxSpin));
  StartRoutine(DestroyObject(rock->ref(), kRockLifetime));
}

engine::Routine SpawnRockSystem::DestroyObject(engine::Ref<engine::GameObject> obj, float time) {
  co_await engine::Seconds{time};
  // The rock may have been destroyed during the wait.
  if (obj) world().Destroy(obj.get());
}

glm::vec3 SpawnRockSystem::Point(std::size_t i) const {
  if (!points[i]) throw std::runtime_error(fmt::format("drop point {} of the rocks is gone", i));
  return points[i]->transform().position();
}

}  // namespace game
