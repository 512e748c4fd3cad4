#include "game/level/Soup.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/level/SwitchOnEntry.h"

namespace game {

void Soup::Register() {
  engine::Registry::Get()
      .Register<Soup>("Soup")
      .Field("randomizeSince", &Soup::randomizeSince)
      .Field("sprites", &Soup::sprites)
      .Field("OnSuccess", &Soup::OnSuccess)
      .Field("onFailConstant", &Soup::onFailConstant)
      .Field("onFailRandom", &Soup::onFailRandom)
      .Field("rightSequence", &Soup::rightSequence)
      .Field("cur", &Soup::cur)
      .Op("Check", &Soup::Check)
      .PrivateOp("RandomOnFail", &Soup::RandomOnFail)
      .Check(&Soup::CheckSettings);
}

// More fixed places than items would make the sequence longer than the item set. The order is
// drawn at the start from an empty list: one written in the scene could leave nothing to draw
// (the draw would never end) or name an item past the sprites. The progress counts items of
// that order.
void Soup::CheckSettings() const {
  if (randomizeSince < 0 || static_cast<std::size_t>(randomizeSince) > sprites.size()) {
    throw engine::FieldError(fmt::format(
        "\"randomizeSince\" is {}; it has to lie between 0 and the number of sprites, {}",
        randomizeSince, sprites.size()));
  }
  if (!rightSequence.empty()) {
    throw engine::FieldError(fmt::format(
        "\"rightSequence\" is drawn when the puzzle starts and cannot be set in the scene (it "
        "gives {} item{})",
        rightSequence.size(), rightSequence.size() == 1 ? "" : "s"));
  }
  if (cur < 0 || static_cast<std::size_t>(cur) > sprites.size()) {
    throw engine::FieldError(
        fmt::format("\"cur\" is {}; it has to lie between 0 and the number of sprites, {}", cur,
                    sprites.size()));
  }
}

// The fixed part in order, then each remaining item drawn until one not yet placed comes up,
// which leaves every order of the rest equally likely.
// A copy of a puzzle in play brings the order it was copied with; it draws its own.
void Soup::Start() {
  const auto n = static_cast<std::int32_t>(sprites.size());
  const std::int32_t r = std::clamp(randomizeSince, 0, n);
  rightSequence.clear();
  for (std::int32_t k = 0; k < r; ++k) rightSequence.push_back(k);
  for (std::int32_t k = r; k < n; ++k) {
    std::int32_t item = world().random().Range(r, n);
    while (Contains(item)) item = world().random().Range(r, n);
    rightSequence.push_back(item);
  }
}

void Soup::Check(engine::SpriteRenderer* item) {
  if (static_cast<std::size_t>(cur) >= rightSequence.size()) return;
  if (!item) throw std::runtime_error("Check needs the sprite renderer that shows the item");
  const std::int32_t expected = rightSequence[static_cast<std::size_t>(cur)];
  if (expected < 0 || static_cast<std::size_t>(expected) >= sprites.size()) {
    throw std::runtime_error(
        fmt::format("item {} of the order is not one of the {} sprites", expected, sprites.size()));
  }
  if (item->sprite.get() && item->sprite == sprites[static_cast<std::size_t>(expected)]) {
    Right();
  } else {
    Wrong();
  }
}

void Soup::Right() {
  cur += 1;
  world().log().Write("RIGHT");
  if (static_cast<std::size_t>(cur) == sprites.size()) OnSuccess.Invoke();
}

void Soup::Wrong() {
  cur = 0;
  world().log().Write("WRONG");
  onFailConstant.Invoke();
  RandomOnFail();
}

// One wired entry, drawn at random, is switched on rather than the list being run.
void Soup::RandomOnFail() {
  const auto& entries = onFailRandom.entries();
  if (entries.empty()) return;
  const engine::EventEntry& entry = entries[static_cast<std::size_t>(
      world().random().Range(0, static_cast<int>(entries.size())))];
  world().log().Write(entry.op->name);
  SwitchOnEntry(entry);
}

bool Soup::Contains(std::int32_t item) const {
  return std::find(rightSequence.begin(), rightSequence.end(), item) != rightSequence.end();
}

}  // namespace game
