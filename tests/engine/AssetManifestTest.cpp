#include <gtest/gtest.h>

#include "engine/AssetManifest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/render/Sprite.h"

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

TEST(AssetManifestTest, TheShippedManifestLoads) {
  engine::Assets assets;
  EXPECT_EQ(engine::LoadAssetManifestFile(GUTRUN_CONTENT_DIR "/assets.json", assets), std::nullopt);
}

}  // namespace
