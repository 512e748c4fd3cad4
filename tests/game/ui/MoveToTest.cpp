/*
 * Runs one sliding screen through whole world frames and checks its position, its scale, the
 * sounds that began and whether its object still exists. The fixture loads a sound system and a
 * canvas; Screen() then adds a screen with its move, whose fields are set before the first Frame
 * because that is when the move starts. Expected positions are the speed per second times the
 * clock time stepped so far, so the number of frames in each test matters.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/MoveTo.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::MoveTo;
using testing_support::Step;
using Direction = game::MoveTo::Direction;

namespace {

class MoveToTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    std::string clips;
    for (const auto& clip : testing_support::AddSoundClips(world, "fx", 0.05f)) {
      // Builds the inside of a JSON array: each name is quoted, and the first gets no comma before
      // it.
      clips += fmt::format("{}\"{}\"", clips.empty() ? "" : ", ", clip.name);
    }
    // The canvas is 540 pixels high: speeds grow by 1.35.
    const std::string scene = fmt::format(R"({{"objects": [
        {{"name": "Sound", "components": [{{"type": "AudioSystem",
            "fields": {{"mixer": "GameMixer", "clips": [{}]}}}}]}},
        {{"name": "Canvas", "components": [{{"type": "Canvas"}}]}}]}})",
                                          clips);
    ASSERT_EQ(world.LoadSceneText("Level", scene, "level scene"), std::nullopt);
    canvas = world.Find("Canvas");
  }

  // A screen on the canvas (or outside any with parent nullptr), its move added but not started.
  MoveTo& Screen(Direction direction, float speed, bool loading, engine::GameObject* parent) {
    engine::GameObject* screen = world.CreateObject("Screen", parent);
    // Off the middle and at twice the size, so a test can tell a screen that was centred and
    // rescaled at its start from one that kept its place.
    screen->transform().SetLocalPosition({300.0f, 50.0f, 1.0f});
    screen->transform().SetLocalScale(glm::vec3(2.0f));
    MoveTo& move = *screen->AddComponent<MoveTo>();
    move.direction = direction;
    move.speed = speed;
    move.isLoadingScreen = loading;
    return move;
  }

  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& start : world.Service<engine::Audio>().soundStarts()) {
      names.push_back(start.clip);
    }
    return names;
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* canvas = nullptr;
};

TEST_F(MoveToTest, DesignerScreenStartsCentredWithSoundSlidesAwayAndGoesAfterTwoSeconds) {
  MoveTo& move = Screen(Direction::Right, 100.0f, false, canvas);
  // The object goes away during the test, so it is followed through a Ref, which tests false once
  // the object is destroyed. The plain reference must not be used after that.
  const engine::Ref<engine::GameObject> screen = move.gameObject().ref();
  world.Frame(0.1f);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"fx13"});
  EXPECT_FLOAT_EQ(move.speed, 135.0f);
  EXPECT_EQ(screen->transform().localScale(), glm::vec3(1.0f));
  // Centred at the start, then the first frame's step.
  EXPECT_FLOAT_EQ(screen->transform().localPosition().x, 13.5f);
  EXPECT_EQ(screen->transform().localPosition().y, 0.0f);
  EXPECT_EQ(screen->transform().localPosition().z, 0.0f);

  // Twenty frames have now moved it, the first included: 20 * 13.5 = 270.
  Step(world, 19, 0.1f);  // 1.9 s after the start
  ASSERT_TRUE(screen);
  EXPECT_NEAR(screen->transform().localPosition().x, 270.0f, 1e-3f);
  // Two steps rather than one carry the age clearly past two seconds, whatever rounding the summed
  // 0.1 steps bring.
  Step(world, 2, 0.1f);
  EXPECT_FALSE(screen);
  EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(MoveToTest, EachDirectionMovesTheWorldPositionWithoutACanvasAtTheGivenSpeed) {
  struct Case {
    Direction direction;
    glm::vec3 moved;
  };
  // Half a second at speed 10 gives 5 units, counted from zero although Screen() put the object at
  // (300, 50, 1). The value 7 names no direction and must leave the screen where it was centred.
  const Case cases[] = {
      {Direction::Up, {0.0f, 5.0f, 0.0f}},          {Direction::Left, {-5.0f, 0.0f, 0.0f}},
      {Direction::Down, {0.0f, -5.0f, 0.0f}},       {Direction::Right, {5.0f, 0.0f, 0.0f}},
      {static_cast<Direction>(7), glm::vec3(0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    MoveTo& move = Screen(c.direction, 10.0f, false, nullptr);
    world.Frame(0.5f);
    EXPECT_EQ(move.speed, 10.0f);
    EXPECT_EQ(move.transform().position(), c.moved);
    world.Destroy(&move.gameObject());
  }
}

TEST_F(MoveToTest, LoadingScreenKeepsItsPlaceAndStopsExactlyAtZero) {
  MoveTo& move = Screen(Direction::Left, 3000.0f, true, canvas);
  engine::Transform& t = move.transform();
  // Set before the first frame, so this is the place the start must keep. The speed becomes 3000 *
  // 1.35 = 4050, or 405 units a frame.
  t.SetLocalPosition({5800.0f, 20.0f, 1.0f});
  world.Frame(0.1f);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
  EXPECT_FLOAT_EQ(t.localPosition().x, 5800.0f - 405.0f);

  // After 14 steps in all x is 5800 - 5670 = 130, and the 15th would carry it to -275. The exact
  // comparison below shows that it lands on zero and not merely near it.
  Step(world, 14, 0.1f);  // 1.5 s: it would be far left of the middle
  EXPECT_EQ(t.localPosition(), glm::vec3(0.0f, 20.0f, 1.0f));

  move.isLoadingScreen = false;  // cleared: it moves on
  world.Frame(0.1f);
  EXPECT_FLOAT_EQ(t.localPosition().x, -405.0f);
}

TEST_F(MoveToTest, StandsStillAndStaysWhileTheClockStands) {
  MoveTo& move = Screen(Direction::Left, 100.0f, false, canvas);
  const engine::Ref<engine::GameObject> screen = move.gameObject().ref();
  world.clock().timeScale = 0.0f;
  // Five seconds of frames, well over the two second lifetime, so the lifetime must follow the
  // scaled clock too. The start still happens, as the centred position shows.
  Step(world, 50, 0.1f);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->transform().localPosition(), glm::vec3(0.0f));

  world.clock().timeScale = 1.0f;
  // The start is already over here, so only these 19 steps count: 19 * 13.5 = 256.5 to the left.
  Step(world, 19, 0.1f);
  ASSERT_TRUE(screen);
  EXPECT_NEAR(screen->transform().localPosition().x, -256.5f, 1e-3f);
  Step(world, 2, 0.1f);
  EXPECT_FALSE(screen);
}

}  // namespace
