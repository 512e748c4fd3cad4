#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

// A sequence puzzle: items, told apart by their sprites, have to be offered in one right order.
// The first items of the order are fixed, the rest is shuffled at every level start. A wrong
// item sends the player back to the first one.
class Soup : public engine::Component {
 public:
  std::int32_t randomizeSince = 0;
  engine::List<engine::Asset<engine::Sprite>> sprites;
  engine::EventList OnSuccess;
  engine::EventList onFailConstant;
  engine::EventList onFailRandom;
  engine::List<std::int32_t> rightSequence;
  std::int32_t cur = 0;

  static void Register();

  void Start() override;
  void Check(engine::SpriteRenderer* item);

 private:
  void CheckSettings() const;
  void RandomOnFail();
  void Right();
  void Wrong();
  bool Contains(std::int32_t item) const;
};

}  // namespace game
