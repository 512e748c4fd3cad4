#pragma once

namespace engine {

// Registers AudioSource and AudioListener with the type registry; safe to call more than once.
void RegisterAudioTypes();

}  // namespace engine
