#include "game/level/Counter.h"

#include "engine/core/Registry.h"

namespace game {

void Counter::Register() {
  engine::Registry::Get()
      .Register<Counter>("Counter")
      .Field("count", &Counter::count)
      .Field("Actions", &Counter::Actions)
      .Op("AddValue", &Counter::AddValue);
}

// Only a landing on zero fires; a count that jumps past it does not.
void Counter::AddValue(int i) {
  count += i;
  if (count == 0) Actions.Invoke();
}

}  // namespace game
