#include "game/level/RoomManager.h"

#include <glm/common.hpp>
#include <glm/vec4.hpp>
#include <utility>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

// Outlines of interactable objects keep their own colour: the focus shows and hides them.
constexpr const char* kOutlineTag = "Outline";

}  // namespace

void RoomManager::Register() {
  engine::Registry::Get()
      .Register<RoomManager>("RoomManager")
      .Field("enable", &RoomManager::enable)
      .Field("appearanceTime", &RoomManager::appearanceTime)
      .Op("EnableRoom", &RoomManager::EnableRoom)
      .Op("DisableRoom", &RoomManager::DisableRoom);
}

void RoomManager::Start() {
  HideAtOnce(&gameObject());
}

// With a fade time of 0 every sprite takes its end colour inside the call, so what is hidden
// does not show for a single frame.
void RoomManager::HideAtOnce(engine::GameObject* parent) {
  const float kept = std::exchange(appearanceTime, 0.0f);
  DisableRoom(parent);
  appearanceTime = kept;
}

// Children first, then the node itself.
void RoomManager::EnableRoom(engine::GameObject* parent) {
  engine::GameObject& node = NodeOrRoom(parent);
  if (&node == &gameObject()) enable = true;
  for (const auto& child : node.children()) EnableRoom(child.get());
  if (engine::SpriteRenderer* sprite = FadedSprite(node)) {
    StartRoutine(EnableSprite(sprite->ref<engine::SpriteRenderer>(), appearanceTime));
  }
}

// The node itself first, then its children.
void RoomManager::DisableRoom(engine::GameObject* parent) {
  engine::GameObject& node = NodeOrRoom(parent);
  if (&node == &gameObject()) enable = false;
  if (engine::SpriteRenderer* sprite = FadedSprite(node)) {
    StartRoutine(DisableSprite(sprite->ref<engine::SpriteRenderer>(), appearanceTime));
  }
  for (const auto& child : node.children()) DisableRoom(child.get());
}

engine::GameObject& RoomManager::NodeOrRoom(engine::GameObject* parent) {
  return parent ? *parent : gameObject();
}

engine::SpriteRenderer* RoomManager::FadedSprite(engine::GameObject& node) const {
  if (node.tag() == kOutlineTag) return nullptr;
  return node.GetComponent<engine::SpriteRenderer>();
}

engine::Routine RoomManager::EnableSprite(engine::Ref<engine::SpriteRenderer> sprite,
                                          float totalTime) {
  return Fade(std::move(sprite), totalTime, 1.0f);
}

engine::Routine RoomManager::DisableSprite(engine::Ref<engine::SpriteRenderer> sprite,
                                           float totalTime) {
  return Fade(std::move(sprite), totalTime, 0.0f);
}

// From the colour the sprite has now, whatever fade put it there, to the same colour at the
// given alpha. A sprite that goes away ends its fade.
engine::Routine RoomManager::Fade(engine::Ref<engine::SpriteRenderer> sprite, float totalTime,
                                  float alpha) {
  const glm::vec4 start = sprite->color;
  const glm::vec4 end{start.r, start.g, start.b, alpha};
  for (float t = 0.0f; t < totalTime; t += world().clock().deltaTime()) {
    sprite->color = glm::mix(start, end, t / totalTime);
    co_await engine::NextFrame{};
    if (!sprite) co_return;
  }
  sprite->color = end;
}

}  // namespace game
