#pragma once

namespace game {

// Registers every game component type, its fields and its operations with the engine.
void RegisterGameTypes();

}  // namespace game
