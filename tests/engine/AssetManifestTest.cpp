/*
 * Feeds small JSON manifests to the asset loader and checks either the clips and sprites it puts
 * into an Assets store or the error text it returns. The loader reports success as std::nullopt,
 * so each good case compares with that and then looks the assets up by name. The first tests need
 * only inline JSON, while the ManifestFilesTest fixture writes real sound files into a temporary
 * folder and hands that folder to the loader. Failing cases also check that a valid entry ahead of
 * the bad one was not added.
 */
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
  // The first number of "tone" is the clip's length in seconds: [0.5, 440] gives 0.5. The
  // tolerance leaves room for rounding to whole samples.
  EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
  auto sprite = assets.Find<engine::Sprite>("door");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->size.y, 256);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 64.0f);
}

// The second sprite gives nothing but its name, which pins down the defaults: an empty file, a
// pivot in the middle and no border.
TEST(AssetManifestTest, SpritesNameTheirPicturePivotAndBorders) {
  engine::Assets assets;
  ASSERT_EQ(engine::LoadAssetManifest(R"({"sprites": [{"name": "panel", "size": [100, 60],
      "file": "sprites/ui/panel.svg", "pivot": [0.5, 0], "border": [10, 20, 30, 40]},
      {"name": "bare"}]})",
                                      "a.json", "", assets),
            std::nullopt);
  auto panel = assets.Find<engine::Sprite>("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->file, "sprites/ui/panel.svg");
  EXPECT_EQ(panel->pivot, glm::vec2(0.5f, 0.0f));
  // Border values keep the manifest's order, left, bottom, right, top, in x, y, z, w.
  EXPECT_EQ(panel->border, glm::vec4(10, 20, 30, 40));
  auto bare = assets.Find<engine::Sprite>("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->file, "");
  EXPECT_EQ(bare->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(bare->border, glm::vec4(0.0f));
}

TEST(AssetManifestTest, ABadEntryNamesItselfAndAddsNothing) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Each expected text is a fragment of the message, not the whole of it. Borders are summed
  // across the sprite: left 6 and right 5 make 11, more than the width of 10. A border of 1 is
  // also refused when the entry gives no size.
  const Case cases[] = {
      {R"({"clips": [{"name": "ok", "tone": [1, 440]}, {"name": "bad", "tone": [0, 440]}]})",
       "clip 'bad': tone out of range"},
      {R"({"clips": [{"tone": [1, 440]}]})", "clip 0: needs a \"name\""},
      {R"({"sprites": [{"name": "s", "size": [1]}]})", "sprite 's': \"size\" must be"},
      {R"({"sounds": []})", "unknown key 'sounds'"},
      {R"({"sprites": [{"name": "s", "file": 3}]})", "sprite 's' file: expected a text"},
      {R"({"sprites": [{"name": "s", "file": "art/s.jpg"}]})", "'art/s.jpg': expected an .svg"},
      {R"({"sprites": [{"name": "s", "file": "/tmp/s.svg"}]})", "must be relative"},
      {R"({"sprites": [{"name": "s", "file": "../s.png"}]})", "must stay in the content folder"},
      {R"({"sprites": [{"name": "s", "pivot": [0.5]}]})", "\"pivot\" must be [x, y]"},
      {R"({"sprites": [{"name": "s", "pivot": [0.5, 1.5]}]})", "from 0 to 1"},
      {R"({"sprites": [{"name": "s", "pivot": ["a", 0]}]})", "expected a number"},
      {R"({"sprites": [{"name": "s", "size": [10, 10], "border": [1, 2, 3]}]})",
       "\"border\" must be [left, bottom, right, top]"},
      {R"({"sprites": [{"name": "s", "size": [10, 10], "border": [1, -2, 3, 4]}]})", "at least 0"},
      {R"({"sprites": [{"name": "s", "size": [10, 10], "border": [6, 0, 5, 0]}]})",
       "wider or taller than the sprite's"},
      {R"({"sprites": [{"name": "s", "border": [1, 0, 0, 0]}]})", "wider or taller"},
      {R"({"clips": [)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    // A fresh store for each case, so the lookups below can only find what this manifest added.
    engine::Assets assets;
    auto error = engine::LoadAssetManifest(c.json, "a.json", "", assets);
    // Must stop the test here, since the next lines dereference the error.
    ASSERT_TRUE(error.has_value()) << c.json;
    EXPECT_NE(error->find("a.json"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    // In the first case "ok" is valid and stands before the bad clip, so finding it would mean the
    // loader had added entries before checking them all.
    EXPECT_EQ(assets.Find<engine::AudioClip>("ok"), nullptr);
    EXPECT_EQ(assets.Find<engine::Sprite>("s"), nullptr);
  }
}

// A mono 8-bit WAV of the given samples (0..255, 128 is silence) at 8000 Hz.
std::string TinyWav(const std::string& samples) {
  // Writes the lowest byte first, as RIFF files store numbers: le(8000, 4) gives the bytes 40 1F
  // 00 00 in hex.
  auto le = [](std::uint32_t v, int size) {
    std::string b;
    for (int i = 0; i < size; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return b;
  };
  // In order: PCM format, one channel, 8000 samples a second, 8000 bytes a second, one byte a
  // frame, 8 bits a sample. These take 16 bytes, the chunk size written below; a changed field
  // width must change that too.
  const std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2);
  const std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" +
                           le(static_cast<std::uint32_t>(samples.size()), 4) + samples;
  // The RIFF size counts what follows it: 36 bytes of headers and the samples, so 39 for three
  // samples.
  return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and an
// empty store.
class ManifestFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "sounds");
    // The literal becomes a std::string up to its first zero byte, so a sample of 0 can't be
    // written this way.
    testing_support::WriteBytes(dir / "sounds" / "beep.wav", TinyWav("\x80\xC0\x40"));
    // Has the right extension and opening letters, so it is refused for its contents rather than
    // its name.
    testing_support::WriteBytes(dir / "sounds" / "broken.wav", "RIFF and nothing more");
  }

  // Puts the text inside the "clips" array as it is, so a caller may pass several entries parted
  // by commas. File paths in them are taken from the temporary folder.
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
  // Samples are centred on 128 and divided by 128: 0x80 gives 0, 0xC0 gives (192 - 128) / 128 =
  // 0.5 and 0x40 gives -0.5.
  EXPECT_EQ(clip->samples(), (std::vector<float>{0.0f, 0.5f, -0.5f}));
}

TEST_F(ManifestFilesTest, ABadFileIsRefusedWithItsName) {
  struct Case {
    const char* clip;
    const char* expected;
  };
  // The second path enters "sounds" and climbs two levels, ending above the content folder. No
  // beep.mp3 is written, yet the error is about its ending, so the extension is judged before the
  // file is looked for. A clip needs exactly one of "file" and "tone".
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
    // The valid clip goes first so that the last check of the loop can show that a later failure
    // keeps it out as well.
    auto error = Load(std::string(R"({"name": "ok", "tone": [1, 440]}, )") + c.clip);
    ASSERT_TRUE(error.has_value()) << c.clip;
    EXPECT_NE(error->find("a.json: clip '"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(assets.Find<engine::AudioClip>("ok"), nullptr);
  }
}

// Guards the real content: a mistake in the game's own assets.json fails here, and the failed
// comparison prints the loader's message.
TEST(AssetManifestTest, TheShippedManifestLoads) {
  engine::Assets assets;
  EXPECT_EQ(engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", assets), std::nullopt);
}

}  // namespace
