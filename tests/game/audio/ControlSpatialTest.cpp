/*
 * Checks how ControlSpatial turns the distance between a sound and its listening point into a
 * blend from flat (0) to fully positional (1). MakeSpatial builds a playing source under a scaled
 * holder; fields set before the first frame are what Start works from, and later frames recompute
 * the blend and the source's distances. Distance and limits are divided by the object's current
 * scale. Between the limits the blend is (distance - min) / (max - min), and outside them it stays
 * at 0 or 1.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "game/audio/ControlSpatial.h"
#include "tests/game/audio/SoundTestWorld.h"

using engine::AudioSource;
using engine::GameObject;
using game::ControlSpatial;

namespace {

class ControlSpatialTest : public sound_test::SoundTestWorld {
 protected:
  void SetUp() override {
    SoundTestWorld::SetUp();
    player = world.CreateObject("Player");
    player->AddComponent<engine::AudioListener>();
  }

  // A playing source with a ControlSpatial, under a parent scaled by scale.
  ControlSpatial& MakeSpatial(glm::vec3 position, float scale = 1.0f) {
    GameObject* holder = world.CreateObject("Holder");
    holder->transform().SetLocalScale(glm::vec3(scale));
    GameObject* object = world.CreateObject("Radio", holder);
    // Set in world space after parenting, so the holder's scale does not change where the sound
    // is.
    object->transform().SetPosition(position);
    source = object->AddComponent<AudioSource>();
    source->clip = AddClip("music", 1.0f);
    // Looping keeps the 1 s clip from running out however many frames a test runs.
    source->loop = true;
    source->Play();
    return *object->AddComponent<ControlSpatial>();
  }

  // Puts the sound at a world position (the listener is at the origin) and runs one frame.
  void PlaceAt(ControlSpatial& spatial, glm::vec3 position) {
    spatial.transform().SetPosition(position);
    world.Frame(0.02f);
  }

  GameObject* player = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(ControlSpatialTest, StartSetsUpTheSourceForLinearFading) {
  for (bool ignoredPause : {false, true}) {
    SCOPED_TRACE(ignoredPause);
    ControlSpatial& spatial = MakeSpatial({5.0f, 0.0f, 0.0f});
    // Start copies this flag to the source, so it has to be set before the first frame.
    spatial.ignoredPause = ignoredPause;
    world.Frame(0.02f);

    EXPECT_EQ(spatial.player.get(), player);
    EXPECT_EQ(spatial.a.get(), source);
    EXPECT_EQ(source->rolloffMode, engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(source->dopplerLevel, 0.0f);
    EXPECT_FLOAT_EQ(spatial.minDistanse, 10.0f);
    EXPECT_FLOAT_EQ(spatial.maxDistanse, 20.0f);
    EXPECT_EQ(source->ignoreListenerPause, ignoredPause);

    audio().SetListenerPause(true);
    world.Frame(0.02f);
    EXPECT_EQ(Heard(source), ignoredPause);
    audio().SetListenerPause(false);
    // Destroying the holder takes the sound with it, so the next round works with its own source
    // alone.
    world.Destroy(spatial.gameObject().parent());
    world.Frame(0.02f);
  }
}

TEST_F(ControlSpatialTest, DefaultsOnAnUnscaledObjectStayFlatUpToTenUnits) {
  const struct {
    glm::vec3 position;
    float blend;
  } cases[] = {
      {{5.0f, 0.0f, 0.0f}, 0.0f},
      {{15.0f, 0.0f, 0.0f}, 0.5f},
      {{25.0f, 0.0f, 0.0f}, 1.0f},
      {{9.0f, 0.0f, 12.0f}, 0.5f},  // depth counts too
  };
  // With limits 10 and 20, 15 units give (15 - 10) / 10 = 0.5, and the point (9, 0, 12) is also
  // sqrt(81 + 144) = 15 away.
  ControlSpatial& spatial = MakeSpatial(glm::vec3(0.0f));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position.x);
    PlaceAt(spatial, c.position);
    EXPECT_FLOAT_EQ(spatial.coef, c.blend);
    EXPECT_FLOAT_EQ(source->spatialBlend, c.blend);
    EXPECT_FLOAT_EQ(source->minDistance, 10.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 20.0f);
  }
  // Half flat, half faded halfway between 10 and 20.
  PlaceAt(spatial, {15.0f, 0.0f, 0.0f});
  // The flat half counts fully and the positional half at (20 - 15) / 10 = 0.5, so the gain is 0.5
  // * 1 + 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), 0.75f);
}

TEST_F(ControlSpatialTest, AnObjectScaledAtStartMeasuresInItsOwnScale) {
  const struct {
    float distance;
    float blend;
  } cases[] = {{0.5f, 0.0f}, {1.0f, 0.0f}, {6.0f, 10.0f / 18.0f}, {11.0f, 1.0f}};
  // At scale 0.5 Start turns the defaults 2 and 20 into 1 and 10, and dividing by the scale gives
  // the source 2 and 20 again. A distance of 6 becomes 12, so the blend is (12 - 2) / 18.
  ControlSpatial& spatial = MakeSpatial(glm::vec3(0.0f), 0.5f);
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(spatial.minDistanse, 1.0f);
  EXPECT_FLOAT_EQ(spatial.maxDistanse, 10.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    PlaceAt(spatial, {c.distance, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(source->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance, 20.0f);
    EXPECT_FLOAT_EQ(spatial.coef, c.blend);
  }
}

TEST_F(ControlSpatialTest, OnlyDistancesOfExactlyTwoAndTwentyWidenTheFlatZone) {
  // Start multiplies the limits by the scale and then compares: 4 and 40 at scale 0.5 become 2 and
  // 20 and are widened to 10 and 20, while 2 and 20 at that scale become 1 and 10 and stay. One
  // matching value is not enough, as the last two rows show.
  const struct {
    float min, max, scale;
    float startedMin, startedMax;
  } cases[] = {
      {2.0f, 20.0f, 1.0f, 10.0f, 20.0f},
      {4.0f, 40.0f, 0.5f, 10.0f, 20.0f},  // two and twenty once scaled
      {2.0f, 20.0f, 0.5f, 1.0f, 10.0f},
      {3.0f, 20.0f, 1.0f, 3.0f, 20.0f},
      {2.0f, 25.0f, 1.0f, 2.0f, 25.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " x" << c.scale);
    ControlSpatial& spatial = MakeSpatial(glm::vec3(0.0f), c.scale);
    spatial.minDistanse = c.min;
    spatial.maxDistanse = c.max;
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(spatial.minDistanse, c.startedMin);
    EXPECT_FLOAT_EQ(spatial.maxDistanse, c.startedMax);
    world.Destroy(spatial.gameObject().parent());
  }
}

TEST_F(ControlSpatialTest, TheScaleOfEachFrameSetsTheSourceDistances) {
  ControlSpatial& spatial = MakeSpatial({16.0f, 0.0f, 0.0f});
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(spatial.coef, 0.6f);

  spatial.gameObject().parent()->transform().SetLocalScale(glm::vec3(2.0f));
  // The holder's new scale would also carry its child out to 32 units, so the sound is put back at
  // 16 to change the scale alone.
  spatial.transform().SetPosition({16.0f, 0.0f, 0.0f});
  world.Frame(0.02f);
  EXPECT_FLOAT_EQ(source->minDistance, 5.0f);
  EXPECT_FLOAT_EQ(source->maxDistance, 10.0f);
  EXPECT_FLOAT_EQ(spatial.coef, 0.6f);  // (16 / 2 - 5) / (10 - 5)
}

TEST_F(ControlSpatialTest, NoFadingRangeGivesAStepInsteadOfADivisionByZero) {
  // With min equal to or above max there is no range to divide by: the blend is 0 up to and
  // including min and 1 beyond it. With limits 12 and 8, a distance of 10 gives 0 although it is
  // past max.
  const struct {
    float min, max, distance;
    float blend;
  } cases[] = {
      {8.0f, 8.0f, 5.0f, 0.0f},   {8.0f, 8.0f, 8.0f, 0.0f},   {8.0f, 8.0f, 9.0f, 1.0f},
      {12.0f, 8.0f, 10.0f, 0.0f}, {12.0f, 8.0f, 13.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " " << c.max << " at " << c.distance);
    ControlSpatial& spatial = MakeSpatial({c.distance, 0.0f, 0.0f});
    spatial.minDistanse = c.min;
    spatial.maxDistanse = c.max;
    world.Frame(0.02f);
    // Compared exactly, as a step has to give a plain 0 or 1; a NaN would fail here too.
    EXPECT_EQ(spatial.coef, c.blend);
    EXPECT_EQ(source->spatialBlend, c.blend);
    world.Destroy(spatial.gameObject().parent());
  }
}

TEST_F(ControlSpatialTest, ACollapsedObjectIsHeardFlatWithItsLastDistances) {
  ControlSpatial& spatial = MakeSpatial({25.0f, 0.0f, 0.0f});
  world.Frame(0.02f);
  ASSERT_FLOAT_EQ(spatial.coef, 1.0f);

  // One axis at zero is enough to collapse the object. The x axis keeps its scale, so the sound is
  // still 25 units away and distance alone would give a blend of 1.
  spatial.gameObject().parent()->transform().SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f));
  world.Frame(0.02f);
  EXPECT_EQ(spatial.coef, 0.0f);
  EXPECT_EQ(source->spatialBlend, 0.0f);
  // Dividing by a zero scale gives no usable limits, so those of the previous frame remain.
  EXPECT_FLOAT_EQ(source->minDistance, 10.0f);
  EXPECT_FLOAT_EQ(source->maxDistance, 20.0f);
}

TEST_F(ControlSpatialTest, SetTargetMovesTheListeningPoint) {
  ControlSpatial& spatial = MakeSpatial({25.0f, 0.0f, 0.0f});
  world.Frame(0.02f);
  ASSERT_FLOAT_EQ(spatial.coef, 1.0f);

  GameObject* npc = world.CreateObject("Speaker");
  npc->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  spatial.SetTarget(npc);
  world.Frame(0.02f);
  EXPECT_EQ(spatial.player.get(), npc);
  // From 10 to 25 is 15 units, halfway between the limits of 10 and 20.
  EXPECT_FLOAT_EQ(spatial.coef, 0.5f);

  spatial.SetTarget(nullptr);
  world.Frame(0.02f);
  // A cleared target shows up in the next frame as a log line that names the object by its path.
  EXPECT_TRUE(world.log().Contains("ControlSpatial on 'Holder/Radio' has no listening point"));
}

TEST_F(ControlSpatialTest, StartFailsWithoutAnAudioSource) {
  GameObject* object = world.CreateObject("Silent");
  auto* spatial = object->AddComponent<ControlSpatial>();
  world.Frame(0.02f);
  EXPECT_TRUE(
      world.log().Contains("error in ControlSpatial.Start on 'Silent': ControlSpatial on "
                           "'Silent' has no audio source"));
  // The listening point is found before the source is looked for, so it is set even though Start
  // fails.
  EXPECT_EQ(spatial->player.get(), player);
  EXPECT_FLOAT_EQ(spatial->minDistanse, 2.0f);  // the rest of the start did not run
}

}  // namespace
