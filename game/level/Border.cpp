/*
 * Stops the player at a zone by raising one of two movement flags on its PlayerController.
 * Entering stores the player in cur and blocks the direction towards the border; leaving or
 * Deactivate lowers the flags again.
 */
#include "game/level/Border.h"

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/PlayerController.h"

namespace game {

void Border::Register() {
  engine::Registry::Get()
      .Register<Border>("Border")
      .Field("cur", &Border::cur)
      .Op("Deactivate", &Border::Deactivate);
}

namespace {

PlayerController& ControllerOf(const engine::GameObject& player) {
  auto* controller = player.GetComponent<PlayerController>();
  if (!controller) throw std::runtime_error("\"Player\" has no PlayerController");
  return *controller;
}

// Clears both flags, since the side that was blocked is not stored.
void Unblock(const engine::GameObject& player) {
  PlayerController& controller = ControllerOf(player);
  controller.blockLeftMovement = false;
  controller.blockRightMovement = false;
}

}  // namespace

// The player is known by name: other characters walk through borders.
void Border::OnTriggerEnter(engine::BoxCollider& other) {
  engine::GameObject& player = other.gameObject();
  if (player.name() != "Player") return;
  cur = player.ref();
  PlayerController& controller = ControllerOf(player);
  // A player at x 5 and a border at x 3 differ by 2, so the way left is blocked. Equal positions
  // block the right.
  if (player.transform().position().x - transform().position().x > 0.0f) {
    controller.blockLeftMovement = true;
  } else {
    controller.blockRightMovement = true;
  }
}

void Border::OnTriggerExit(engine::BoxCollider& other) {
  // Other characters leaving the zone must not free the player.
  if (&other.gameObject() != cur.get()) return;
  cur = {};
  Unblock(other.gameObject());
}

// A switched-off zone reports no exit, so the flags are cleared here.
void Border::Deactivate() {
  if (cur) Unblock(*cur);
  auto* zone = GetComponent<engine::BoxCollider>();
  if (!zone) throw std::runtime_error("the border has no BoxCollider");
  zone->SetEnabled(false);
}

}  // namespace game
