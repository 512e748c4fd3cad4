#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AssetManifest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/render/Sprite.h"
#include "tests/support/TempDir.h"

namespace {

TEST(AssetManifestTest, AddsClipsAndSprites) {
  engine::Assets assets;
  ASSERT_EQ(engine::LoadAssetManifest(R"({"clips": [{"name": "beep", "tone": [0.5, 440]}],
      "sprites": [{"name": "door", "size": [128, 256], "pixelsPerUnit": 64}]})",
                                      "a.json", "", assets),
            std::nullopt);
  auto clip = assets.Find<engine::AudioClip>("beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
  auto sprite = assets.Find<engine::Sprite>("door");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->size.y, 256);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 64.0f);
}

TEST(AssetManifestTest, ABadEntryNamesItselfAndAddsNothing) {
  struct Case {
    const char* json;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"clips": [{"name": "ok", "tone": [1, 440]}, {"name": "bad", "tone": [0, 440]}]})",
       "clip 'bad': tone out of range"},
      {R"({"clips": [{"tone": [1, 440]}]})", "clip 0: needs a \"name\""},
      {R"({"sprites": [{"name": "s", "size": [1]}]})", "sprite 's': \"size\" must be"},
      {R"({"sounds": []})", "unknown key 'sounds'"},
      {R"({"clips": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    engine::Assets assets;
    auto error = engine::LoadAssetManifest(c.json, "a.json", "", assets);
    ASSERT_TRUE(error.has_value()) << c.json;
    EXPECT_NE(error->find("a.json"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(assets.Find<engine::AudioClip>("ok"), nullptr);
  }
}

// A mono 8-bit WAV of the given samples (0..255, 128 is silence) at 8000 Hz.
std::string TinyWav(const std::string& samples) {
  auto le = [](std::uint32_t v, int size) {
    std::string b;
    for (int i = 0; i < size; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return b;
  };
  const std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
  const std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" +
                           le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
  return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

class ManifestFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "sounds");
    testing_support::WriteBytes(dir / "sounds" / "beep.wav", TinyWav("\x80\xC0\x40"));
    testing_support::WriteBytes(dir / "sounds" / "broken.wav", "RIFF and nothing more");
  }

  std::optional<std::string> Load(const std::string& clip) {
    return engine::LoadAssetManifest(R"({"clips": [)" + clip + "]}", "a.json", dir.path(), assets);
  }

  testing_support::TempDir dir;
  engine::Assets assets;
};

TEST_F(ManifestFilesTest, AClipFromAFileHasItsSamples) {
  ASSERT_EQ(Load(R"({"name": "beep", "file": "sounds/beep.wav"})"), std::nullopt);
  auto clip = assets.Find<engine::AudioClip>("beep");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->sampleRate(), 8000);
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.0f, 0.5f, -0.5f}));
}

TEST_F(ManifestFilesTest, ABadFileIsRefusedWithItsName) {
  struct Case {
    const char* clip;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name": "up", "file": "../beep.wav"})", "must stay inside the content folder"},
      {R"({"name": "up", "file": "sounds/../../beep.wav"})", "must stay inside the content folder"},
      {R"({"name": "abs", "file": "/tmp/beep.wav"})", "must stay inside the content folder"},
      {R"({"name": "none", "file": ""})", "\"file\" must be a path text"},
      {R"({"name": "num", "file": 3})", "\"file\" must be a path text"},
      {R"({"name": "gone", "file": "sounds/gone.wav"})", "gone.wav: there is no such sound file"},
      {R"({"name": "folder", "file": "sounds.ogg"})", "sounds.ogg: there is no such sound file"},
      {R"({"name": "mp3", "file": "sounds/beep.mp3"})", "must end in .wav or .ogg"},
      {R"({"name": "broken", "file": "sounds/broken.wav"})", "broken.wav: not a RIFF WAVE file"},
      {R"({"name": "both", "file": "sounds/beep.wav", "tone": [1, 440]})", "needs either"},
      {R"({"name": "neither"})", "needs either"},
  };
  for (const Case& c : cases) {
    auto error = Load(std::string(R"({"name": "ok", "tone": [1, 440]}, )") + c.clip);
    ASSERT_TRUE(error.has_value()) << c.clip;
    EXPECT_NE(error->find("a.json: clip '"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(assets.Find<engine::AudioClip>("ok"), nullptr);
  }
}

TEST(AssetManifestTest, TheShippedManifestLoads) {
  engine::Assets assets;
  EXPECT_EQ(engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", assets), std::nullopt);
}

}  // namespace
