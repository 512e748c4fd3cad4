#include "game/characters/RatSpawnSystem.h"

#include <fmt/format.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/RoomManager.h"
#include "game/level/SimpleTrigger.h"

namespace game {

namespace {

constexpr const char* kRatName = "Rat";
constexpr const char* kLeftCorner = "leftRatPos";
constexpr const char* kRightCorner = "rightRatPos";
constexpr const char* kPlayer = "Player";
constexpr float kMinDistanceFromPlayer = 20.0f;
// When every room lies near the player no draw is ever far enough, so the search stops after
// this many draws and takes the farthest.
constexpr int kPlaceDraws = 32;
constexpr float kRatScale = 1.5f;
constexpr float kZoneDepth = 2.0f;
// The item sits just in front of the rat, at half its size.
constexpr glm::vec3 kItemPosition{0.0f, 0.0f, -0.01f};
constexpr glm::vec3 kItemScale{0.5f};
constexpr float kEscapeSlowdown = 0.25f;

engine::GameObject& Corner(engine::GameObject& room, const char* name) {
  engine::GameObject* corner = room.FindChild(name);
  if (!corner) {
    throw std::runtime_error(fmt::format("room '{}' has no child \"{}\"", room.Path(), name));
  }
  return *corner;
}

}  // namespace

void RatSpawnSystem::Register() {
  engine::Registry::Get()
      .Register<RatSpawnSystem>("RatSpawnSystem")
      .Field("ratSprite", &RatSpawnSystem::ratSprite)
      .Field("ratSpeed", &RatSpawnSystem::ratSpeed)
      .TemplateField("item", &RatSpawnSystem::item)
      .Field("holePositions", &RatSpawnSystem::holePositions)
      .Field("rat", &RatSpawnSystem::rat)
      .Field("hole", &RatSpawnSystem::hole)
      .Field("timeToRun", &RatSpawnSystem::timeToRun)
      .Field("enable", &RatSpawnSystem::enable)
      .Op("Disable", &RatSpawnSystem::Disable)
      .Op("Handler", &RatSpawnSystem::Handler)
      .RoutineOp("ToHole", &RatSpawnSystem::ToHole)
      .Check(&RatSpawnSystem::CheckSettings)
      .Needs(&RatSpawnSystem::Needs);
}

// Without holes, a picture, an item or a speed no rat could be placed, seen, startled or reach
// its hole.
void RatSpawnSystem::CheckSettings() const {
  if (holePositions.empty()) throw engine::FieldError("\"holePositions\" has no hole");
  if (!ratSprite) throw engine::FieldError("\"ratSprite\" is not set");
  if (!item) throw engine::FieldError("\"item\" is not set");
  if (!(ratSpeed > 0.0f)) {
    throw engine::FieldError(fmt::format("\"ratSpeed\" {} is not above 0", ratSpeed));
  }
}

void RatSpawnSystem::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kPlayer);
  for (const auto& hole : holePositions) {
    const engine::GameObject* room = hole ? hole->parent() : nullptr;
    if (!room) continue;
    needs.Child(*room, kLeftCorner);
    needs.Child(*room, kRightCorner);
  }
}

void RatSpawnSystem::Start() {
  Spawn();
}

// The rat that is there still runs when startled; only no new one follows.
void RatSpawnSystem::Disable() {
  enable = false;
}

// The player walked into the rat's zone: one more escape run.
void RatSpawnSystem::Handler(const std::string& message) {
  world().log().Write(message);
  StartRoutine(ToHole());
}

// ---- spawning ------------------------------------------------------------------------------

// Everything the rat needs is found before any of it is built, so a spawn that fails leaves
// nothing behind.
void RatSpawnSystem::Spawn() {
  engine::GameObject* player = world().Find(kPlayer);
  if (!player) throw std::runtime_error("there is no \"Player\" to keep the rat away from");
  if (!item) throw std::runtime_error("the rat's item is gone");
  const Place place = ChoosePlace(player->transform().position());
  hole = place.hole;
  engine::GameObject& body = BuildRat(place, *player);
  auto* room = body.parent()->GetComponent<RoomManager>();
  // Born in a hidden room, it is hidden from the start, not faded out before the player's eyes.
  if (room && !room->enable) room->HideAtOnce(&body);
  rat = body.ref();
}

// The first draw far enough from the player, or else the farthest of the draws.
RatSpawnSystem::Place RatSpawnSystem::ChoosePlace(const glm::vec3& player) const {
  engine::Random& random = world().random();
  Place farthest{0, glm::vec3(0.0f)};
  float farthestDistance = -1.0f;
  for (int draw = 0; draw < kPlaceDraws; ++draw) {
    const auto index =
        static_cast<std::int32_t>(random.Range(0, static_cast<int>(holePositions.size())));
    const Place place{index, DrawInRoom(Room(index))};
    const float distance = glm::distance(player, place.position);
    if (distance >= kMinDistanceFromPlayer) return place;
    if (distance > farthestDistance) {
      farthest = place;
      farthestDistance = distance;
    }
  }
  return farthest;
}

// Uniform between the room's two spawn corners, x then y then z.
glm::vec3 RatSpawnSystem::DrawInRoom(engine::GameObject& room) const {
  const glm::vec3 l = Corner(room, kLeftCorner).transform().position();
  const glm::vec3 r = Corner(room, kRightCorner).transform().position();
  engine::Random& random = world().random();
  const float x = random.Range(l.x, r.x);
  const float y = random.Range(l.y, r.y);
  const float z = random.Range(l.z, r.z);
  return {x, y, z};
}

engine::GameObject& RatSpawnSystem::BuildRat(const Place& place, engine::GameObject& player) {
  engine::GameObject& room = Room(place.hole);
  engine::GameObject& body = *world().CreateObject(kRatName);
  body.transform().SetPosition(place.position);
  body.SetParent(&room, true);
  body.AddComponent<engine::SpriteRenderer>()->sprite = ratSprite;
  AddZone(body, player);
  // Mirrored when it stands left of its hole, so that it faces the hole.
  const bool leftOfHole = place.position.x - Hole(place.hole).transform().position().x < 0.0f;
  body.transform().SetLocalScale({leftOfHole ? -kRatScale : kRatScale, kRatScale, kRatScale});
  Carry(body, *item);
  return body;
}

// A zone over the picture, two units deep, that tells this system when the player comes in.
void RatSpawnSystem::AddZone(engine::GameObject& body, engine::GameObject& player) {
  auto* zone = body.AddComponent<engine::BoxCollider>();
  const auto* sprite = body.GetComponent<engine::SpriteRenderer>();
  const glm::vec2 size = sprite->DrawnSize();
  const glm::vec2 pivot = ratSprite ? ratSprite->pivot : glm::vec2(0.5f);
  zone->SetSize({size.x, size.y, kZoneDepth});
  zone->SetCenter({(glm::vec2(0.5f) - pivot) * size, 0.0f});
  auto* trigger = body.AddComponent<SimpleTrigger>();
  trigger->targets = {player.ref()};
  trigger->Notify.Add([self = ref<RatSpawnSystem>()](const std::string& message) {
    if (self) self->Handler(message);
  });
}

void RatSpawnSystem::Carry(engine::GameObject& body, engine::GameObject& original) {
  engine::GameObject* copy = world().Instantiate(original);
  copy->SetParent(&body, true);
  copy->transform().SetLocalPosition(kItemPosition);
  copy->transform().SetLocalScale(kItemScale);
}

// ---- escape --------------------------------------------------------------------------------

// Reads the current rat and hole at every step: when another run got there first, this one
// carries on with the rat that took its place. With no rat left it has nothing to chase.
engine::Routine RatSpawnSystem::ToHole() {
  co_await engine::Seconds{timeToRun};
  if (!rat) co_return;
  const glm::vec3 startPos = rat->transform().position();
  const float timeToArrival = glm::distance(startPos, Hole(hole).transform().position()) /
                              ratSpeed / rat->transform().lossyScale().y;
  float curTime = world().clock().deltaTime();
  while (curTime < timeToArrival) {
    rat->transform().SetPosition(
        glm::mix(startPos, Hole(hole).transform().position(), curTime / timeToArrival));
    co_await engine::NextFrame{};
    if (!rat) co_return;
    curTime += world().clock().deltaTime();
  }
  Arrive();
}

// The item copy goes with the rat. The next rat waits longer whether or not one follows.
void RatSpawnSystem::Arrive() {
  world().Destroy(rat.get());
  rat = {};
  if (enable) Spawn();
  timeToRun += kEscapeSlowdown;
}

engine::GameObject& RatSpawnSystem::Hole(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= holePositions.size()) {
    throw std::runtime_error(
        fmt::format("hole {} is not one of the {} holes", index, holePositions.size()));
  }
  engine::GameObject* h = holePositions[static_cast<std::size_t>(index)].get();
  if (!h) throw std::runtime_error(fmt::format("hole {} is gone", index));
  return *h;
}

engine::GameObject& RatSpawnSystem::Room(std::int32_t index) const {
  engine::GameObject& h = Hole(index);
  if (!h.parent()) throw std::runtime_error(fmt::format("hole '{}' is in no room", h.Path()));
  return *h.parent();
}

}  // namespace game
