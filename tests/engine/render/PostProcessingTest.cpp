/*
 * Loads a scene whose camera object carries post-processing settings and reads them back from the
 * component. One test sets each field in the scene text, the other leaves nearly all of them out
 * to check the defaults.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/PostProcessing.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::PostProcessing;

namespace {

class PostProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
  }
  // Wraps `fields`, a JSON object, in a scene with one camera object. The result is null if that
  // object or its component is not there, so the tests assert on it before reading.
  const PostProcessing* Load(const std::string& fields) {
    const auto error =
        world.LoadSceneText("Test",
                            R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"},
            {"type": "PostProcessing", "fields": )" +
                                fields + "}]}]}",
                            "Test.json");
    // The message is evaluated only when the check fails, and then the error holds a value, so it
    // is not read while empty.
    EXPECT_EQ(error, std::nullopt) << *error;
    return world.Find("Camera") ? world.Find("Camera")->GetComponent<PostProcessing>() : nullptr;
  }
  engine::World world;
};

TEST_F(PostProcessingTest, SceneSetsEveryEffect) {
  const PostProcessing* p = Load(R"({"bloomEnabled": true, "bloomIntensity": 2.5,
      "colorGradingEnabled": true, "saturation": -40, "temperature": 15, "tint": -5,
      "vignetteEnabled": true, "vignetteIntensity": 0.4,
      "depthOfFieldEnabled": true, "focusDistance": 3,
      "grainEnabled": true, "grainIntensity": 0.2})");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->bloomEnabled);
  EXPECT_FLOAT_EQ(p->bloomIntensity, 2.5f);
  EXPECT_TRUE(p->colorGradingEnabled);
  EXPECT_FLOAT_EQ(p->saturation, -40.0f);
  EXPECT_FLOAT_EQ(p->temperature, 15.0f);
  EXPECT_FLOAT_EQ(p->tint, -5.0f);
  EXPECT_TRUE(p->vignetteEnabled);
  EXPECT_FLOAT_EQ(p->vignetteIntensity, 0.4f);
  EXPECT_TRUE(p->depthOfFieldEnabled);
  EXPECT_FLOAT_EQ(p->focusDistance, 3.0f);
  EXPECT_TRUE(p->grainEnabled);
  EXPECT_FLOAT_EQ(p->grainIntensity, 0.2f);
}

TEST_F(PostProcessingTest, UnsetEffectsAreOffAndNeutral) {
  const PostProcessing* p = Load(R"({"vignetteEnabled": true})");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->vignetteEnabled);
  // Switching an effect on does not give it a strength: the intensity stays 0 until the scene sets
  // it.
  EXPECT_FLOAT_EQ(p->vignetteIntensity, 0.0f);
  EXPECT_FALSE(p->bloomEnabled || p->colorGradingEnabled || p->depthOfFieldEnabled ||
               p->grainEnabled);
  EXPECT_EQ(p->saturation, 0.0f);
  EXPECT_EQ(p->temperature, 0.0f);
  EXPECT_EQ(p->tint, 0.0f);
}

}  // namespace
