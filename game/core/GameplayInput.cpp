/*
 * Passes on the walking axis, Space and typed text from the input layer, but asks ClockStop first
 * on each call and gives neutral values while the clock stands.
 */
#include "game/core/GameplayInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/ClockStop.h"

namespace game {

float GameplayInput::Horizontal() const {
  return Waits() ? 0.0f : world_.Service<engine::Input>().GetAxis("Horizontal");
}

bool GameplayInput::ActionDown() const {
  return !Waits() && world_.Service<engine::Input>().GetKeyDown(engine::Key::Space);
}

const std::string& GameplayInput::Typed() const {
  // Static because the function returns a reference to it.
  static const std::string kNothing;
  if (Waits()) return kNothing;
  return world_.Service<engine::Input>().inputString();
}

bool GameplayInput::Waits() const {
  return ClockStop::Of(world_).stands();
}

}  // namespace game
