/*
 * Gives the sound tests a world of their own, with the test types registered and save folders
 * under a temporary directory, and short ways to add clips, run frames and ask which sources are
 * playing.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace sound_test {

// A world whose save folders are temporary, with helpers for clips and what is heard.
class SoundTestWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  engine::Asset<engine::AudioClip> AddClip(const std::string& name, float seconds) {
    return testing_support::AddClip(world, name, seconds);
  }

  engine::Audio& audio() { return world.Service<engine::Audio>(); }

  // Looks the source up by address among those the audio service lists as playing; loudness is not
  // measured.
  bool Heard(const engine::AudioSource* source) {
    const auto playing = audio().PlayingSources();
    return std::find(playing.begin(), playing.end(), source) != playing.end();
  }

  void Step(int frames, float dt) { testing_support::Step(world, frames, dt); }

  // Declared before the world so that it is destroyed after it, while the world's folders still
  // exist.
  testing_support::TempDir dir;
  engine::World world;
};

}  // namespace sound_test
