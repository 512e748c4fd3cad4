#pragma once

namespace engine {

// Registers every engine component type once per process.
void RegisterEngineTypes();

}  // namespace engine
