/*
 * Gives audio tests a fresh world and short calls to fill it, run it and listen to it. The Make
 * helpers build an object with its component, Step runs frames, and Mix with Peak turns what is
 * playing into one number to compare. The world belongs to the fixture, so the raw pointers the
 * helpers return are valid only within the test, and only until their object is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"

namespace audio_test {

// A world with helpers to make clips, sources and listeners in code.
class AudioTestWorld : public ::testing::Test {
 protected:
  // Runs before each test, so registering the types must bear being repeated in one process.
  void SetUp() override { engine::RegisterAudioTypes(); }

  std::shared_ptr<engine::AudioClip> AddClip(const std::string& name, float seconds,
                                             float hz = 441.0f, int sampleRate = 44100) {
    auto clip = engine::AudioClip::Tone(name, seconds, hz, sampleRate);
    // Listing the clip under its name lets scene text refer to it; the returned pointer shares the
    // same clip.
    world.assets().Add<engine::AudioClip>(name, clip);
    return clip;
  }

  engine::AudioSource* MakeSource(const std::string& name,
                                  const std::shared_ptr<engine::AudioClip>& clip,
                                  glm::vec3 position = glm::vec3(0.0f),
                                  engine::GameObject* parent = nullptr) {
    engine::GameObject* object = world.CreateObject(name, parent);
    object->transform().SetLocalPosition(position);
    auto* source = object->AddComponent<engine::AudioSource>();
    // Set after AddComponent, so the source wakes without a clip. A null clip gives an empty name
    // and leaves the source with nothing to play.
    source->clip = {clip ? clip->name() : "", clip};
    return source;
  }

  engine::AudioListener* MakeListener(const std::string& name, glm::vec3 position) {
    engine::GameObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(position);
    return object->AddComponent<engine::AudioListener>();
  }

  engine::Audio& audio() { return world.Service<engine::Audio>(); }

  // dt is in unscaled seconds; the world's timeScale is applied on top for game time.
  void Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }

  std::vector<float> Mix(std::size_t frames, int sampleRate = 44100) {
    std::vector<float> out(frames, -1.0f);  // Mix must overwrite, not add
    audio().Mix(out.data(), out.size(), sampleRate);
    return out;
  }

  // The largest absolute sample, so a negative crest counts too; an empty buffer gives 0.
  static float Peak(const std::vector<float>& buffer) {
    float peak = 0.0f;
    for (float s : buffer) peak = std::max(peak, std::abs(s));
    return peak;
  }

  engine::World world;
};

}  // namespace audio_test
