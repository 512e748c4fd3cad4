/*
 * Copies a puzzle's drawn order into a row of sprite places, polling in Update until the order
 * exists and then switching itself off.
 */
#include "game/level/SequenceHint.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Registry.h"

namespace game {

void SequenceHint::Register() {
  engine::Registry::Get()
      .Register<SequenceHint>("SequenceHint")
      .Field("puzzle", &SequenceHint::puzzle)
      .Field("places", &SequenceHint::places)
      .Check(&SequenceHint::CheckSettings);
}

void SequenceHint::CheckSettings() const {
  if (places.empty()) throw engine::FieldError("\"places\" is empty: the hint has nothing to show");
}

void SequenceHint::Update() {
  const Soup* soup = puzzle.get();
  if (!soup) throw std::runtime_error("the hint has no sequence puzzle to show");
  if (soup->rightSequence.empty()) return;
  // Fewer places than items is fine: three places for five items show the first three.
  if (places.size() > soup->rightSequence.size()) {
    throw std::runtime_error(fmt::format("the hint has {} places for an order of {} items",
                                         places.size(), soup->rightSequence.size()));
  }
  for (std::size_t k = 0; k < places.size(); ++k) {
    engine::SpriteRenderer* place = places[k].get();
    if (!place) throw std::runtime_error(fmt::format("place {} of the hint is missing", k));
    // Each entry of the order is an index into sprites: with the order 2, 0, place 0 takes
    // sprites[2] and place 1 takes sprites[0].
    place->sprite = soup->sprites[static_cast<std::size_t>(soup->rightSequence[k])];
  }
  SetEnabled(false);
}

}  // namespace game
