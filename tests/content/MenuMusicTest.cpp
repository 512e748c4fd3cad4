// The main menu's music: its loop starts with the menu, plays in the mixer's music group (so the
// music volume setting reaches it) and goes round again when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MenuMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing_support::StartAtTheMenu(world, dir.path()), std::nullopt);
    testing_support::Step(world, 2, kDt);
  }

  engine::Audio& audio() { return world.Service<engine::Audio>(); }

  // The sources heard now that play into the music group.
  std::vector<const engine::AudioSource*> Music() {
    std::vector<const engine::AudioSource*> music;
    for (const engine::AudioSource* source : audio().PlayingSources()) {
      if (source->outputGroup().name() == "Music") music.push_back(source);
    }
    return music;
  }

  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(MenuMusicTest, TheMenuLoopPlaysInTheMusicGroupAndGoesRoundAgain) {
  ASSERT_EQ(Music().size(), 1u);
  const engine::AudioSource& music = *Music().front();
  ASSERT_TRUE(music.clip);
  EXPECT_EQ(music.clip->name(), "music_menu");
  EXPECT_TRUE(music.loop);

  // Heard: a second of the mix is far from silent.
  std::vector<float> heard(48000);
  audio().Mix(heard.data(), heard.size(), 48000);
  const float peak = std::abs(*std::max_element(
      heard.begin(), heard.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(peak, 0.01f);

  const float length = music.clip->length();
  testing_support::Step(world, static_cast<int>(std::ceil((length + 1.0f) / kDt)), kDt);
  ASSERT_EQ(Music().size(), 1u);
  EXPECT_LT(Music().front()->time(), 1.5f) << "the loop started again";
}

}  // namespace
