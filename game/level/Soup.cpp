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
      .Op("RandomOnFail", &Soup::RandomOnFail)
      .Check(&Soup::CheckSettings);
}

// More fixed places than items would make the sequence longer than the item set.
void Soup::CheckSettings() const {
  if (randomizeSince < 0 || static_cast<std::size_t>(randomizeSince) > sprites.size()) {
    throw engine::FieldError(fmt::format(
        "\"randomizeSince\" is {}; it has to lie between 0 and the number of sprites, {}",
        randomizeSince, sprites.size()));
  }
}

// The fixed part in order, then each remaining item drawn until one not yet placed comes up,
// which leaves every order of the rest equally likely.
void Soup::Start() {
  const auto n = static_cast<std::int32_t>(sprites.size());
  const std::int32_t r = std::clamp(randomizeSince, 0, n);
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
  const auto expected = static_cast<std::size_t>(rightSequence[static_cast<std::size_t>(cur)]);
  if (item->sprite.get() && item->sprite == sprites[expected]) {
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
