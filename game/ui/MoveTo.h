#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

// Slides an interface screen across the view and removes it after 2 seconds; as a loading
// screen it stops centred.
class MoveTo : public engine::Component {
 public:
  enum class Direction : std::int32_t { Up = 0, Left = 1, Down = 2, Right = 3 };
  friend constexpr int EnumValueCount(Direction) { return 4; }

  Direction direction = Direction::Left;
  float speed = 3000.0f;
  bool isLoadingScreen = false;

  static void Register();

  // Copies a screen template under parent, far to the right, sliding in to stop centred: the
  // loading screen of a scene change and the pause menu's wipe.
  static MoveTo& SlideIn(engine::GameObject& screenTemplate, engine::GameObject& parent);

  void Start() override;
  void Update() override;

 private:
  void Destroy();
};

}  // namespace game
