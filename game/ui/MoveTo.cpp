#include "game/ui/MoveTo.h"

#include <glm/vec3.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioSystem.h"

namespace game {

namespace {

constexpr float kLifetime = 2.0f;
// Speeds are given for a canvas this many pixels high.
constexpr float kReferenceHeight = 400.0f;
// A sliding screen starts this far to the right, out of the view, and moves this fast.
constexpr float kOffScreenRightX = 5800.0f;
constexpr float kSlideSpeed = 3000.0f;

const engine::Canvas* NearestCanvas(const engine::GameObject& start) {
  for (const engine::GameObject* o = &start; o; o = o->parent()) {
    if (const auto* canvas = o->GetComponent<engine::Canvas>()) return canvas;
  }
  return nullptr;
}

glm::vec3 Unit(MoveTo::Direction direction) {
  switch (direction) {
    case MoveTo::Direction::Up:
      return {0.0f, 1.0f, 0.0f};
    case MoveTo::Direction::Left:
      return {-1.0f, 0.0f, 0.0f};
    case MoveTo::Direction::Down:
      return {0.0f, -1.0f, 0.0f};
    case MoveTo::Direction::Right:
      return {1.0f, 0.0f, 0.0f};
  }
  return glm::vec3(0.0f);
}

}  // namespace

void MoveTo::Register() {
  engine::Registry::Get()
      .Register<MoveTo>("MoveTo")
      .Field("direction", &MoveTo::direction)
      .Field("speed", &MoveTo::speed)
      .Field("isLoadingScreen", &MoveTo::isLoadingScreen)
      .Op("Destroy", &MoveTo::Destroy);
}

MoveTo& MoveTo::SlideIn(engine::GameObject& screenTemplate, engine::GameObject& parent) {
  engine::GameObject* screen = parent.world().Instantiate(screenTemplate);
  screen->SetParent(&parent, false);
  screen->transform().SetLocalScale(glm::vec3(1.0f));
  screen->transform().SetLocalPosition({kOffScreenRightX, 0.0f, 0.0f});
  // Set before the screen starts, which rescales the speed and schedules its removal.
  MoveTo* move = screen->AddComponent<MoveTo>();
  move->direction = Direction::Left;
  move->speed = kSlideSpeed;
  move->isLoadingScreen = true;
  return *move;
}

void MoveTo::Start() {
  if (!isLoadingScreen) {
    transform().SetLocalPosition(glm::vec3(0.0f));
    transform().SetLocalScale(glm::vec3(1.0f));
    AudioSystem::Get(world()).PlaySound(AudioSystem::Effect::Transition);
  }
  Invoke("Destroy", kLifetime);
  // A screen outside any canvas keeps its speed as given.
  if (const engine::Canvas* canvas = NearestCanvas(gameObject())) {
    speed *= canvas->pixelSize.y / kReferenceHeight;
  }
}

void MoveTo::Update() {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + Unit(direction) * (world().clock().deltaTime() * speed));
  if (isLoadingScreen && t.localPosition().x < 0.0f) {
    t.SetLocalPosition({0.0f, t.localPosition().y, t.localPosition().z});
  }
}

void MoveTo::Destroy() {
  world().Destroy(&gameObject());
}

}  // namespace game
