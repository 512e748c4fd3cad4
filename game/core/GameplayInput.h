#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

// The controls the game itself is played with: the walking axis, the action key and the digits
// typed at a safe, from the keyboard, a gamepad or the touch buttons alike. While the game clock
// stands (the pause panel, the offer of more time, the periodic pause) they read as untouched: a
// press then would answer a skillcheck whose hand stands still, or lift the toilet bar behind the
// panel. The interface reads its keys and buttons from the input layer itself, so it answers as
// ever.
class GameplayInput {
 public:
  explicit GameplayInput(engine::World& world) : world_(world) {}

  float Horizontal() const;
  bool ActionDown() const;
  // What was typed this frame; nothing while the clock stands.
  const std::string& Typed() const;

 private:
  bool Waits() const;

  engine::World& world_;
};

}  // namespace game
