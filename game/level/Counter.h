#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Counts down by designer-wired steps and runs its list whenever it lands on zero.
class Counter : public engine::Component {
 public:
  std::int32_t count = 2;
  engine::EventList Actions;

  static void Register();

  void AddValue(int i);
};

}  // namespace game
