// The game's effects as they leave for the speakers: through the stream the sound device takes,
// and through SDL's own drivers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "game/audio/AudioSystem.h"
#include "tests/game/audio/SoundTestWorld.h"

using game::AudioSystem;

namespace {

// A centred sound reaches each speaker at about 0.707, so that the two together carry the power of
// the full signal: 0.5 + 0.5 = 1.
constexpr float kCentre = std::numbers::sqrt2_v<float> / 2.0f;

struct Levels {
  float left = 0.0f;
  float right = 0.0f;
};

// Reads interleaved samples, left at even and right at odd indexes, and keeps the largest
// magnitude of each side: {0.1, -0.4, -0.3, 0.2} gives left 0.3 and right 0.4. A lone sample at
// the end is skipped, and an empty vector gives 0 for both.
Levels PeakLevels(const std::vector<float>& stereo) {
  Levels peak;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    peak.left = std::max(peak.left, std::abs(stereo[i]));
    peak.right = std::max(peak.right, std::abs(stereo[i + 1]));
  }
  return peak;
}

class SoundOutputTest : public sound_test::SoundTestWorld {
 protected:
  void SetUp() override {
    SoundTestWorld::SetUp();
    AddClip("beep", 0.1f);
    steps = AddClip("steps", 0.1f);
    ASSERT_EQ(world.LoadSceneText("Level", R"({"objects": [{"name": "Player", "components": [
        {"type": "AudioListener"},
        {"type": "AudioSystem", "fields": {"mixer": "GameMixer", "clips": ["beep"]}}]}]})",
                                  "test scene"),
              std::nullopt);
    world.Frame(0.0f);  // the scene is in place
    system = &AudioSystem::Get(world);
  }

  // What the stream mixed over frames of dt.
  std::vector<float> Stream(int frames, float dt) {
    std::vector<float> heard;
    for (int i = 0; i < frames; ++i) {
      world.Frame(dt);
      const auto block = audio().stream().block();
      // The block is copied out before it is cleared, so the result holds the samples of each
      // frame once and in order.
      heard.insert(heard.end(), block.begin(), block.end());
      audio().stream().ClearBlock();
    }
    return heard;
  }

  // At 15 units the sound is halfway between the fading limits of 10 and 20, part flat and part
  // positional, so the tests compare the two sides and do not expect silence on the right.
  void PlayLeftOfThePlayer() { system->PlaySound(steps, {-15.0f, 0.0f, 0.0f}); }

  AudioSystem* system = nullptr;
  engine::Asset<engine::AudioClip> steps;
};

TEST_F(SoundOutputTest, AnEffectIsStreamedAtTheSfxVolume) {
  audio().OpenStream(48000);
  for (float db : {0.0f, -6.0f, -20.0f}) {
    // Mixer volumes are in decibels and the factor is 10^(db / 20), so -6 gives about 0.501 and
    // -20 gives 0.1.
    ASSERT_TRUE(audio().mixer().SetFloat("SFX", db));
    system->PlaySound(0);
    // Ten frames last 0.167 s and the beep 0.1 s, so it is over before the next volume is tried.
    const Levels peak = PeakLevels(Stream(10, 1.0f / 60));
    EXPECT_NEAR(peak.left, kCentre * std::pow(10.0f, db / 20), 1e-3f) << db;
    EXPECT_NEAR(peak.right, peak.left, 1e-6f) << db;
  }
}

TEST_F(SoundOutputTest, APositionalEffectIsLouderOnItsSideAndSilentInTheListenerPause) {
  audio().OpenStream(48000);
  PlayLeftOfThePlayer();
  const Levels peak = PeakLevels(Stream(3, 1.0f / 60));
  EXPECT_GT(peak.left, 0.05f);
  EXPECT_GT(peak.left, 1.5f * peak.right);

  // The first sound still has about 0.05 s of its 0.1 s left, so the pause must silence a sound
  // already running as well as one that has just begun.
  PlayLeftOfThePlayer();
  audio().SetListenerPause(true);
  const Levels paused = PeakLevels(Stream(3, 1.0f / 60));
  EXPECT_EQ(paused.left, 0.0f);
  EXPECT_EQ(paused.right, 0.0f);
}

// SDL's drivers are picked by the environment when the sound system starts.
void UseDriver(const char* driver) {
  // The last argument lets the call overwrite a value left by an earlier test in the same process.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", driver, 1), 0);
}

TEST_F(SoundOutputTest, WithoutADeviceOneLineIsLoggedAndPumpDoesNothing) {
  UseDriver("nonexistent");
  engine::SdlAudioDevice device;
  // The count shows at the end that playing and pumping without a device add nothing more to the
  // log.
  const std::size_t linesBefore = world.log().recent().size();
  EXPECT_FALSE(device.Open(audio(), world.log()));
  EXPECT_FALSE(device.isOpen());
  ASSERT_EQ(world.log().recent().size(), linesBefore + 1);
  EXPECT_NE(world.log().recent().back().find("the game runs silent"), std::string::npos);
  system->PlaySound(0);
  world.Frame(1.0f / 60);
  device.Pump(audio());
  EXPECT_FALSE(audio().stream().isOpen());
  EXPECT_TRUE(audio().stream().block().empty());
  EXPECT_EQ(world.log().recent().size(), linesBefore + 1);
}

TEST_F(SoundOutputTest, TheDummyDriverTakesEachFramesBlock) {
  UseDriver("dummy");
  engine::SdlAudioDevice device;
  ASSERT_TRUE(device.Open(audio(), world.log()));
  EXPECT_EQ(audio().stream().sampleRate(), device.sampleRate());
  system->PlaySound(0);
  world.Frame(1.0f / 60);
  // The effect's start is in the block the pump hands over.
  const auto block = audio().stream().block();
  // A loose bound below the centred peak of about 0.707, since a single frame holds just the first
  // part of the beep.
  EXPECT_GT(PeakLevels({block.begin(), block.end()}).left, 0.5f);
  device.Pump(audio());
  EXPECT_TRUE(audio().stream().block().empty());
}

// The disk driver writes what the device plays to a file, in real time: the frames here run
// at the pace of the clock, as the game's do.
class DiskDriverTest : public SoundOutputTest {
 protected:
  void SetUp() override {
    SoundOutputTest::SetUp();
    UseDriver("disk");
    // The output file has to be named before Open, because that is when the driver reads the
    // variable.
    ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", (dir / "heard.raw").c_str(), 1), 0);
    ASSERT_TRUE(device.Open(audio(), world.log()));
    last = std::chrono::steady_clock::now();
  }

  void RunFor(double seconds) {
    // Counts from the last frame and not from the present moment, so time spent between two runs
    // goes into the next frame.
    const auto end = last + std::chrono::duration<double>(seconds);
    while (last < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
      const auto now = std::chrono::steady_clock::now();
      // The frame gets the time that really passed, as sleep_for may take longer than 8 ms; the
      // amount mixed then keeps up with what the device plays.
      world.Frame(std::chrono::duration<float>(now - last).count());
      last = now;
      device.Pump(audio());
    }
  }

  // Everything the device played: stereo floats.
  std::vector<float> Heard() {
    // Closing first ends the writing, so the file is complete when it is read. The device has to
    // be opened again before more can be played.
    device.Close();
    const std::string bytes = testing_support::ReadBytes(dir / "heard.raw");
    // Rounds down to whole floats, and the copy uses that size, so leftover bytes are ignored.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  engine::SdlAudioDevice device;
  std::chrono::steady_clock::time_point last;
};

TEST_F(DiskDriverTest, TheDeviceHearsTheEffectAtItsVolumeAndTheOneOffOnItsSide) {
  ASSERT_TRUE(audio().mixer().SetFloat("SFX", -6.0f));
  system->PlaySound(0);
  // Leaves room for the 0.1 s beep and for the delay of the device's buffers.
  RunFor(0.25);
  const std::vector<float> effect = Heard();
  const Levels peak = PeakLevels(effect);
  // The factor is 10^(-6 / 20), which puts the expected peak at about 0.354.
  EXPECT_NEAR(peak.left, kCentre * 0.501187f, 2e-3f);
  EXPECT_NEAR(peak.right, peak.left, 1e-6f);

  ASSERT_TRUE(device.Open(audio(), world.log()));
  PlayLeftOfThePlayer();
  RunFor(0.25);
  const Levels side = PeakLevels(Heard());
  EXPECT_GT(side.left, 0.02f);
  EXPECT_GT(side.left, 1.5f * side.right);
}

}  // namespace
