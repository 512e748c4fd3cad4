#include "game/level/DuplicateSelf.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

void DuplicateSelf::Register() {
  engine::Registry::Get()
      .Register<DuplicateSelf>("DuplicateSelf")
      .Field("offset", &DuplicateSelf::offset)
      .Op("Duplicate", &DuplicateSelf::Duplicate);
}

// The copy carries this component too, so it can be copied on in its turn.
void DuplicateSelf::Duplicate() {
  world().Instantiate(gameObject(), transform().position() + offset, transform().rotation());
}

}  // namespace game
