/*
 * Checks the life of a title card: it starts hidden, fades in while growing, waits for a key,
 * fades out and then runs its event list. Card loads a small scene from JSON whose list pings a
 * Recorder, so Runs counts how often the list ran. Tests step frames of kDt, press keys with Tap
 * between them, and read the alpha and scale the card shows. A frame shows the time reached so far
 * and then adds its own step, so after n running frames the last one showed (n - 1) * kDt.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "game/ui/Fading.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Fading;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// Frames of an eighth of a second add up exactly, so 2T is crossed in a known frame.
constexpr float kDt = 0.125f;

class FadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
  }

  // A title card whose list pings "Log". The components are given as JSON.
  Fading& Card(const std::string& looks, float realiseTime = 1.0f) {
    // The doubled braces come out of fmt::format as single ones. The looks are pasted directly
    // before the Fading component, so they must end with a comma.
    const std::string scene = fmt::format(R"({{"objects": [
        {{"name": "Log", "components": [{{"type": "Recorder"}}]}},
        {{"name": "Title", "components": [{}{{"type": "Fading", "fields": {{
            "realiseTime": {}, "endSize": 1.2,
            "next": [{{"target": "Log", "component": "Recorder", "op": "Ping"}}]}}}}]}}]}})",
                                          looks, realiseTime);
    EXPECT_EQ(world.LoadSceneText("Intro", scene, "intro scene"), std::nullopt);
    // Looked up again after each load, because tests that call Card in a loop get a new Recorder
    // with no calls each time.
    log = world.Find("Log")->GetComponent<Recorder>();
    return *world.Find("Title")->GetComponent<Fading>();
  }
  Fading& ImageCard(float realiseTime = 1.0f) {
    return Card(R"({"type": "Image", "fields": {"color": [1, 0.5, 0.25, 1]}}, )", realiseTime);
  }

  float Alpha(const Fading& fading) const {
    return fading.gameObject().GetComponent<engine::Image>()->color.a;
  }
  std::size_t Runs() const { return log->calls.size(); }
  // A key pressed and released between two frames.
  void Tap() {
    // Both events are queued before the next frame, so the card must notice a key that is already
    // up again by then.
    auto& input = world.Service<engine::Input>();
    input.Push(engine::InputEvent::KeyDown(engine::Key::Space));
    input.Push(engine::InputEvent::KeyUp(engine::Key::Space));
  }

  testing_support::TempDir dir;
  engine::World world;
  Recorder* log = nullptr;
};

TEST_F(FadingTest, StartHidesTheElementInTheColourOfItsTextOrElseItsImage) {
  struct Case {
    const char* looks;
    bool isText;
  };
  const Case cases[] = {
      {R"({"type": "Image", "fields": {"color": [1, 0.5, 0.25, 1]}}, )", false},
      {R"({"type": "Image", "fields": {"color": [0, 0, 1, 1]}},
          {"type": "Text", "fields": {"color": [1, 0.5, 0.25, 1]}}, )",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looks);
    Fading& fading = Card(c.looks);
    world.Frame(kDt);
    EXPECT_EQ(fading.isText, c.isText);
    // Start keeps red, green and blue and sets only the alpha to 0. When the object has both
    // components, the text's colour is taken and the image keeps its own.
    const glm::vec4 hidden{1.0f, 0.5f, 0.25f, 0.0f};
    EXPECT_EQ(fading.colorData, hidden);
    EXPECT_EQ(fading.color(), hidden);
    if (c.isText) {
      EXPECT_EQ(fading.GetComponent<engine::Image>()->color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    }
  }
}

TEST_F(FadingTest, WithoutAKeyItFadesInGrowsAndStaysVisible) {
  Fading& fading = ImageCard();
  // Five frames show 0, 0.125, 0.25, 0.375 and 0.5; with T = 1 the alpha is t / T = 0.5.
  Step(world, 5, kDt);  // the last frame showed t = 0.5
  EXPECT_NEAR(Alpha(fading), 0.5f, 1e-5f);
  float size = fading.transform().localScale().x;
  EXPECT_GT(size, 1.0f);
  EXPECT_EQ(fading.scale, glm::vec3(size));

  // Far more frames than the fade needs: without a key, lifeTime stops at T = 1, so the card stays
  // opaque, its size stays short of endSize and the list doesn't run.
  Step(world, 40, kDt);
  EXPECT_EQ(Alpha(fading), 1.0f);
  EXPECT_EQ(fading.lifeTime, 1.0f);
  EXPECT_GT(fading.transform().localScale().x, size);
  EXPECT_LT(fading.transform().localScale().x, 1.2f);
  EXPECT_EQ(Runs(), 0u);
}

TEST_F(FadingTest, OneKeyDuringTheFadeInFadesOutAtOnceAfterT) {
  Fading& fading = ImageCard();
  Step(world, 2, kDt);
  // A key before T is remembered, so the time doesn't wait at T. Frame 9 shows t = 1, frame 13
  // shows 1.5 with alpha 0.5, frame 16 shows 1.875, and frame 17 shows 2 and runs the list.
  Tap();
  Step(world, 7, kDt);  // the last frame showed t = T
  EXPECT_TRUE(fading.anyKeyPressed);
  EXPECT_EQ(Alpha(fading), 1.0f);
  Step(world, 4, kDt);  // t = 1.5 T
  EXPECT_NEAR(Alpha(fading), 0.5f, 1e-5f);
  Step(world, 3, kDt);  // t passes 2T in the next frame
  EXPECT_EQ(Runs(), 0u);
  world.Frame(kDt);
  EXPECT_NEAR(Alpha(fading), 0.0f, 1e-6f);
  EXPECT_EQ(Runs(), 1u);
  Step(world, 2, kDt);  // and in every frame after
  EXPECT_EQ(Runs(), 3u);
}

TEST_F(FadingTest, ASecondKeySkipsToTheEndInItsFrame) {
  Fading& fading = ImageCard();
  Step(world, 2, kDt);
  Tap();
  Step(world, 3, kDt);  // the first key was seen and released
  EXPECT_EQ(Runs(), 0u);
  // Five frames add up to 0.625, so the second key comes while the card is still fading in.
  EXPECT_LT(fading.lifeTime, 1.0f);
  Tap();
  world.Frame(kDt);
  EXPECT_NEAR(Alpha(fading), 0.0f, 1e-6f);
  EXPECT_EQ(Runs(), 1u);
}

TEST_F(FadingTest, StandsStillWhileTheClockStands) {
  Fading& fading = ImageCard();
  // The third frame shows 0.25 but leaves lifeTime at 0.375, so one stopped frame is needed before
  // the picture settles.
  Step(world, 3, kDt);
  world.clock().timeScale = 0.0f;
  world.Frame(kDt);  // shows the time the last running frame reached
  const float alpha = Alpha(fading);
  const float size = fading.transform().localScale().x;
  EXPECT_GT(alpha, 0.0f);
  Step(world, 20, kDt);
  EXPECT_EQ(Alpha(fading), alpha);
  EXPECT_EQ(fading.transform().localScale().x, size);
  EXPECT_EQ(fading.lifeTime, 3.0f * kDt);
}

TEST_F(FadingTest, ATimeOfZeroOrLessShowsAtOnceAndEndsAtTheKey) {
  // Neither value can be used as a divisor for the fade: the card has to be fully visible at its
  // end size, yet still wait for a key.
  for (const float realiseTime : {0.0f, -1.0f}) {
    SCOPED_TRACE(realiseTime);
    Fading& fading = ImageCard(realiseTime);
    Step(world, 10, kDt);
    EXPECT_EQ(Alpha(fading), 1.0f);
    EXPECT_EQ(fading.transform().localScale(), glm::vec3(1.2f));
    EXPECT_EQ(Runs(), 0u);

    Tap();
    world.Frame(kDt);
    EXPECT_EQ(Runs(), 1u);
    world.Frame(kDt);
    EXPECT_EQ(Alpha(fading), 0.0f);
    EXPECT_TRUE(std::isfinite(fading.lifeTime));
  }
}

}  // namespace
