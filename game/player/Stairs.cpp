/*
 * Moves the player along a slope while it stays in the trigger zone. Each OnTriggerStay call reads
 * both ends afresh, so ends moved or replaced through the setters take effect at the next call.
 * The position is computed from the player's x alone, which leaves walking in control of progress
 * along the stairs.
 */
#include "game/player/Stairs.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"

namespace game {

namespace {

constexpr const char* kPlayer = "Player";

}  // namespace

void Stairs::Register() {
  engine::Registry::Get()
      .Register<Stairs>("Stairs")
      .Field("leftStair", &Stairs::leftStair)
      .Field("rightStair", &Stairs::rightStair)
      .Op("SetLeftStair", &Stairs::SetLeftStair)
      .Op("SetRightStair", &Stairs::SetRightStair)
      .Check(&Stairs::CheckSettings);
}

void Stairs::CheckSettings() const {
  // Unset ends pass this check; using the stairs without them throws in End.
  if (!leftStair || !rightStair) return;
  const float x = leftStair->transform().position().x;
  if (x == rightStair->transform().position().x) {
    throw engine::FieldError(fmt::format("both ends of the stairs are at x = {}", x));
  }
}

// Ends that have come to share an x give no line to climb: a player level with them is left
// where it is.
void Stairs::OnTriggerStay(engine::BoxCollider& other) {
  engine::GameObject& player = other.gameObject();
  if (player.name() != kPlayer) return;
  const glm::vec3 l = End(leftStair, "left");
  const glm::vec3 r = End(rightStair, "right");
  engine::Transform& body = player.transform();
  const glm::vec3 p = body.position();
  if (l.x <= p.x && p.x <= r.x) {
    if (l.x == r.x) return;
    // Interpolates by x, so x itself stays as it was: with ends (0, 0) and (4, 2) and the player
    // at x = 1, the share is 0.25 and y becomes 0.5. The left end must have the smaller x for this
    // branch to be reached.
    body.SetPosition(l + (r - l) * ((p.x - l.x) / (r.x - l.x)));
  } else {
    body.SetPosition({p.x, p.x < l.x ? l.y : r.y, p.z});
  }
}

void Stairs::SetLeftStair(engine::GameObject* t) {
  leftStair = t ? t->ref() : engine::Ref<engine::GameObject>();
}

void Stairs::SetRightStair(engine::GameObject* t) {
  rightStair = t ? t->ref() : engine::Ref<engine::GameObject>();
}

glm::vec3 Stairs::End(const engine::Ref<engine::GameObject>& end, const char* which) const {
  if (!end) throw std::runtime_error(fmt::format("the stairs have no {} end", which));
  return end->transform().position();
}

}  // namespace game
