#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"
#include "game/ui/PauseMenu.h"

namespace testing_support {

// The parts of a level that several suites build the same way.

// A named tone of the given length, added to the world's assets.
engine::Asset<engine::AudioClip> AddClip(engine::World& world, const std::string& name,
                                         float seconds);

// The sound system's fourteen numbered effects, named <prefix>0 to <prefix>13.
engine::List<engine::Asset<engine::AudioClip>> AddSoundClips(engine::World& world,
                                                            const std::string& prefix,
                                                            float seconds = 0.1f);

// "GameManager" with its manager on the game's mixer.
game::GameManager& AddGameManager(engine::World& world);

// The interface object "HUD" with what its menu looks for: "Stats" and "Panel" (both hidden, as
// a level has them) with "======SETTINGS======", and the gauges "Gut"/"Gut_full" and
// "Clock"/"Clock_full" with their images. A part named in `without` is left out.
game::PauseMenu& AddHud(engine::World& world, const std::string& without = "");

}  // namespace testing_support
