#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace testing_support {

// The sandbox level kept in play: the player walks to and fro near the start, never as far as
// the toilet, and answers every skillcheck in its great zone, so the countdown keeps running.
// Shared by the frame benchmark and the test that holds its frames to no allocation.
namespace sandbox_play {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kPlayedSeconds = 45.0;

// Opens the main menu, then the sandbox, with the input playing; saves and logs go to `data`.
// The types must be registered. Gives what went wrong, if anything.
std::optional<std::string> Open(engine::World& world, const std::filesystem::path& data,
                                std::string_view input);

// The input: the walk, and the presses found by playing the level once with it (a press
// whenever a skillcheck's hand is well inside its great zone). Replayed, the same presses reach
// the same frames, so the level plays the same way again.
std::string PlayingInput();

// Why the level is no longer in play (an end panel, a standing countdown, clock or player), or
// nothing.
std::optional<std::string> NotInPlay(engine::World& world);

}  // namespace sandbox_play

}  // namespace testing_support
