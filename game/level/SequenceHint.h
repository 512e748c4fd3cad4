#pragma once

#include "engine/core/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Soup.h"

namespace game {

// Shows a sequence puzzle's order as it was drawn: each place takes the sprite of the item that
// comes at its turn. The order is drawn when the puzzle starts, so the places are filled on the
// first frame after that, once.
class SequenceHint : public engine::Component {
 public:
  engine::Ref<Soup> puzzle;
  engine::List<engine::Ref<engine::SpriteRenderer>> places;

  static void Register();
  void Update() override;

 private:
  void CheckSettings() const;
};

}  // namespace game
