/*
 * Checks the audio service from the gain of one source to the finished samples. A test makes
 * sources on a world's objects, sets their group, volume or distance, and reads the result either
 * as a number from EffectiveGain or as audio from Mix. The gain is a product of factors: the
 * source's own volume, its mixer group, the Master group and the fall-off towards the active
 * listener. Step moves the clock, which ducking, the position in a clip and the recorded start
 * times depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "tests/engine/audio/AudioTestWorld.h"

using engine::AudioRolloffMode;
using engine::AudioSource;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, and the tests rely on that: they leave
// changed group volumes, listeners and playing sources behind without undoing them.
class AudioServiceTest : public audio_test::AudioTestWorld {};

// Scenes name the mixer as an asset, so it is there before anything asks for sound.
TEST(AudioMixerOwner, EveryWorldStartsWithTheAudioServicesMixerAsGameMixer) {
  engine::World world;
  ASSERT_NE(world.FindService<engine::Audio>(), nullptr);
  auto listed = world.assets().Find<engine::AudioMixer>("GameMixer");
  EXPECT_EQ(listed.get(), &world.Service<engine::Audio>().mixer());
  ASSERT_NE(listed->FindGroup("SFX"), nullptr);

  // A second world must answer with a mixer of its own, or a volume set in one world would be
  // heard in the other.
  engine::World other;
  EXPECT_NE(other.assets().Find<engine::AudioMixer>("GameMixer"), listed);
}

TEST_F(AudioServiceTest, GainFollowsTheSourcesMixerGroup) {
  auto clip = AddClip("tone", 1.0f);
  AudioSource* sfx = MakeSource("sfx", clip);
  sfx->outputAudioMixerGroup = "SFX";
  AudioSource* music = MakeSource("music", clip);
  // The group can be given by name in the field or by pointer here. The pointer form must also
  // write the name back, which the check on outputAudioMixerGroup below holds it to.
  music->SetOutputGroup(world.Service<engine::Audio>().mixer().FindGroup("Music"));
  AudioSource* master = MakeSource("master", clip);

  ASSERT_TRUE(world.Service<engine::Audio>().mixer().SetFloat("SFX", -6.0f));
  // Decibels turn into gain as 10^(dB/20), so -6 dB gives 0.501. Music stays at 1 because a
  // group's volume touches just the sources routed through it.
  EXPECT_NEAR(audio().EffectiveGain(*sfx), 0.501f, 1e-3f);
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*music), 1.0f);
  EXPECT_EQ(music->outputAudioMixerGroup, "Music");

  sfx->volume = 0.5f;
  world.Service<engine::Audio>().mixer().FindGroup("Master")->volumeDb = -20.0f;
  // The factors multiply: 0.5 from the source, 0.501 from SFX and 0.1 from Master at -20 dB, about
  // 0.025 in all. The source with no group set gets the 0.1 of Master alone.
  EXPECT_NEAR(audio().EffectiveGain(*sfx), 0.5f * 0.501f * 0.1f, 1e-4f);
  EXPECT_NEAR(audio().EffectiveGain(*master), 0.1f, 1e-6f);

  sfx->volume = 3.0f;  // volumes above 1 do not amplify
  EXPECT_NEAR(audio().EffectiveGain(*sfx), 0.501f * 0.1f, 1e-4f);
}

// The game mixer lowers the music by 8 dB while a voice is heard: quickly when the voice
// starts, over 0.3 s when it ends. A volume the settings gave the music stays as it was.
TEST_F(AudioServiceTest, TheMusicDucksWhileAVoiceIsHeard) {
  engine::AudioMixer& mixer = audio().mixer();
  ASSERT_TRUE(mixer.SetFloat("Music", -6.0f));
  AudioSource* music = MakeSource("music", AddClip("loop", 10.0f));
  music->outputAudioMixerGroup = "Music";
  music->Play();
  AudioSource* voice = MakeSource("voice", AddClip("phrase", 1.0f));
  voice->outputAudioMixerGroup = "Voice";
  const float dt = 0.01f;
  // Turns the gain back into decibels, where the set volume and the ducking simply add up: -6 and
  // -8 make -14.
  const auto musicDb = [&] { return 20.0f * std::log10(audio().EffectiveGain(*music)); };
  Step(5, dt);
  EXPECT_NEAR(musicDb(), -6.0f, 0.01f);

  voice->Play();
  Step(10, dt);  // 0.1 s: the attack is over
  EXPECT_NEAR(musicDb(), -14.0f, 0.05f);
  // Ducking is kept apart from the group's set volume. If it were written into that value, a
  // settings screen would read back -14 and could save it.
  EXPECT_EQ(mixer.GetFloat("Music"), -6.0f);
  // The voice has now played 0.9 s of its 1 s phrase, so this checks that the duck holds and does
  // not fade early.
  Step(80, dt);
  EXPECT_NEAR(musicDb(), -14.0f, 0.05f);

  Step(20, dt);  // the phrase has ended, and the music comes back over the release
  // 1.1 s after its start the voice has been over for about 0.1 s, a third of the release, so the
  // level must lie strictly between ducked and restored. The 30 steps that follow take it past the
  // full 0.3 s.
  EXPECT_GT(musicDb(), -14.0f);
  EXPECT_LT(musicDb(), -6.5f);
  Step(30, dt);
  EXPECT_NEAR(musicDb(), -6.0f, 0.01f);
}

// A voice held by the listener pause is not heard, so it ducks nothing.
TEST_F(AudioServiceTest, AVoiceHeldByThePauseDoesNotDuckTheMusic) {
  AudioSource* music = MakeSource("music", AddClip("loop", 10.0f));
  music->outputAudioMixerGroup = "Music";
  // Keeps the music playing through the pause, so that the voice is the one being held. A duck
  // would show as a gain of about 0.4 instead of 1.
  music->ignoreListenerPause = true;
  music->Play();
  AudioSource* voice = MakeSource("voice", AddClip("phrase", 5.0f));
  voice->outputAudioMixerGroup = "Voice";
  voice->Play();
  audio().SetListenerPause(true);
  Step(50, 0.01f);
  EXPECT_NEAR(audio().EffectiveGain(*music), 1.0f, 1e-4f);
}

TEST_F(AudioServiceTest, UnknownGroupPlaysThroughMasterAndIsReportedOnce) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->outputAudioMixerGroup = "Ambience";
  // Lowering Master makes the fallback visible: a gain of 0.1 proves that the source goes through
  // Master, where 1 would mean it bypassed the mixer.
  world.Service<engine::Audio>().mixer().FindGroup("Master")->volumeDb = -20.0f;
  source->Play();
  source->Play();
  EXPECT_NEAR(audio().EffectiveGain(*source), 0.1f, 1e-6f);
  const std::string warning = "AudioSource on 's': the mixer has no group 'Ambience'";
  EXPECT_EQ(std::count_if(
                world.log().recent().begin(), world.log().recent().end(),
                [&](const std::string& line) { return line.find(warning) != std::string::npos; }),
            1);
}

// With minDistance 1 and maxDistance 11 the rolloff is (11 - distance) / 10, held between 0 and 1.
// The blend mixes it with full gain: at distance 6 the rolloff is 0.5, so a blend of 0.5 gives
// 0.75 and a blend of 1 gives 0.5. Even far away, a half blend never drops below 0.5.
TEST_F(AudioServiceTest, LinearRolloffByDistanceAndSpatialBlend) {
  struct Case {
    float blend;
    float distance;
    float gain;
  };
  const Case cases[] = {
      {0.0f, 0.5f, 1.0f},  {0.0f, 6.0f, 1.0f},  {0.0f, 30.0f, 1.0f},  //
      {0.5f, 1.0f, 1.0f},  {0.5f, 6.0f, 0.75f}, {0.5f, 11.0f, 0.5f}, {0.5f, 30.0f, 0.5f},
      {1.0f, 0.5f, 1.0f},  {1.0f, 3.5f, 0.75f}, {1.0f, 6.0f, 0.5f},  {1.0f, 8.5f, 0.25f},
      {1.0f, 11.0f, 0.0f}, {1.0f, 30.0f, 0.0f},
  };
  // The listener sits under a moved parent, and the sources lie off every axis.
  engine::GameObject* rig = world.CreateObject("rig");
  rig->transform().SetLocalPosition({10.0f, -4.0f, 2.0f});
  // Passing false keeps the listener's local position of zero, so it moves to the rig's place. A
  // service that read local positions would measure from the origin and fail here.
  MakeListener("ear", {0.0f, 0.0f, 0.0f})->gameObject().SetParent(rig, false);
  const glm::vec3 ear = rig->transform().position();
  // The vector (1, 2, 2) has length 3, so this is a unit vector and c.distance is the true
  // distance to the ear.
  const glm::vec3 direction = glm::vec3(1.0f, 2.0f, 2.0f) / 3.0f;
  auto clip = AddClip("tone", 1.0f);
  for (const Case& c : cases) {
    AudioSource* source = MakeSource("s", clip, ear + direction * c.distance);
    source->rolloffMode = AudioRolloffMode::Linear;
    source->minDistance = 1.0f;
    source->maxDistance = 11.0f;
    source->spatialBlend = c.blend;
    EXPECT_NEAR(audio().EffectiveGain(*source), c.gain, 1e-5f)
        << "blend " << c.blend << ", distance " << c.distance;
  }
}

// The expected gain is minDistance / distance, capped at 1: with a minimum of 2, distance 8 gives
// 0.25 and distance 1 still gives 1. No mode is set, so the test also pins logarithmic as the
// default.
TEST_F(AudioServiceTest, LogarithmicRolloffFallsAsOneOverDistance) {
  MakeListener("ear", {0.0f, 0.0f, 0.0f});
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->spatialBlend = 1.0f;
  source->minDistance = 2.0f;
  for (auto [distance, gain] : {std::pair{1.0f, 1.0f}, std::pair{2.0f, 1.0f}, std::pair{4.0f, 0.5f},
                                std::pair{8.0f, 0.25f}}) {
    source->transform().SetLocalPosition({0.0f, 0.0f, distance});
    EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), gain) << distance;
  }
}

TEST_F(AudioServiceTest, FirstListenerStillEnabledIsTheOneHeardFrom) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f), {4.0f, 0.0f, 0.0f});
  source->rolloffMode = AudioRolloffMode::Linear;
  source->spatialBlend = 1.0f;
  source->minDistance = 0.0f;
  source->maxDistance = 8.0f;
  EXPECT_EQ(audio().activeListener(), nullptr);
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), 1.0f);  // no listener: full gain

  engine::AudioListener* camera = MakeListener("camera", {0.0f, 0.0f, 0.0f});
  engine::AudioListener* player = MakeListener("player", {2.0f, 0.0f, 0.0f});
  EXPECT_EQ(audio().activeListener(), camera);
  // The source is at x = 4 with a range of 0 to 8: from the camera at 0 the gain is 1 - 4/8, and
  // from the player at 2 it is 1 - 2/8.
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), 0.5f);

  camera->SetEnabled(false);
  EXPECT_EQ(audio().activeListener(), player);
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), 0.75f);

  // Enabling again puts the camera behind the player in the order, so the player stays the active
  // one until its object is deactivated.
  camera->SetEnabled(true);
  EXPECT_EQ(audio().activeListener(), player);
  player->gameObject().SetActive(false);
  EXPECT_EQ(audio().activeListener(), camera);
}

TEST_F(AudioServiceTest, StopAllStopsEverySourceEvenThoseIgnoringThePause) {
  auto clip = AddClip("tone", 1.0f);
  AudioSource* a = MakeSource("a", clip);
  AudioSource* b = MakeSource("b", clip);
  AudioSource* c = MakeSource("c", clip);
  a->Play();
  b->ignoreListenerPause = true;
  b->loop = true;
  b->Play();
  c->PlayOneShot(clip);
  audio().SetListenerPause(true);
  audio().StopAll();
  // The pause is lifted before the checks, so a source that was merely held would resume and be
  // caught.
  audio().SetListenerPause(false);
  for (AudioSource* source : {a, b, c}) EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(audio().PlayingSources().empty());
  // StopAll must not leave the source or the service muted: a later Play works as usual.
  a->Play();
  EXPECT_TRUE(a->isPlaying());
}

TEST_F(AudioServiceTest, MixOfAToneReachesItsGainAsPeak) {
  auto clip = AddClip("tone", 1.0f);
  AudioSource* quiet = MakeSource("quiet", clip);
  quiet->volume = 0.5f;
  quiet->outputAudioMixerGroup = "SFX";
  ASSERT_TRUE(world.Service<engine::Audio>().mixer().SetFloat("SFX", -6.0f));
  quiet->Play();
  EXPECT_NEAR(Peak(Mix(4410)), 0.5f * 0.501187f, 1e-4f);

  AudioSource* loud = MakeSource("loud", clip);
  loud->Play();  // in phase with the first one
  // The peaks add up to about 1.25, which also shows that the mix is not clipped at 1.
  EXPECT_NEAR(Peak(Mix(4410)), 1.0f + 0.5f * 0.501187f, 1e-4f);
}

TEST_F(AudioServiceTest, MixResamplesFromTheClipRate) {
  // The k marks a constant: the tone is 100 Hz, not a kilohertz value.
  constexpr float kHz = 100.0f;
  for (auto [clipRate, mixRate] : {std::pair{22050, 44100}, std::pair{44100, 22050},
                                   std::pair{48000, 44100}, std::pair{8000, 8000}}) {
    AudioSource* source = MakeSource("s", AddClip("tone", 0.1f, kHz, clipRate));
    source->Play();
    // Renders 0.2 s of a 0.1 s clip, so the first half must follow the sine and the second must be
    // silent. At 44100 that is 8820 frames with the end at 4410. The frames right around the end
    // are left unchecked.
    const std::vector<float> out = Mix(static_cast<std::size_t>(mixRate / 5), mixRate);
    const std::size_t end = static_cast<std::size_t>(mixRate / 10);
    for (std::size_t i = 0; i + 2 < end; ++i) {
      const double t = static_cast<double>(i) / mixRate;
      ASSERT_NEAR(out[i], std::sin(2.0 * std::numbers::pi * kHz * t), 2e-3)
          << clipRate << " -> " << mixRate << " at frame " << i;
    }
    for (std::size_t i = end + 1; i < out.size(); ++i) {
      ASSERT_EQ(out[i], 0.0f) << clipRate << " -> " << mixRate << " at frame " << i;
    }
    // The mix sums the sources that are playing, so this tone must not run on into the next pair
    // of rates.
    source->Stop();
  }
}

TEST_F(AudioServiceTest, MixRendersFromWhereTheVoiceHasGot) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f, 5.0f));
  source->Play();
  Step(1, 0.05f);  // a quarter of a 5 Hz period: the sine's crest
  EXPECT_NEAR(Mix(1)[0], 1.0f, 1e-4f);

  // A looping 10 ms clip repeats every 441 frames past its end.
  AudioSource* hum = MakeSource("hum", AddClip("hum", 0.01f, 300.0f));
  source->Stop();
  hum->loop = true;
  hum->Play();
  const std::vector<float> out = Mix(1323);
  // Silence would also repeat perfectly, so the loop below proves something only once the hum is
  // known to sound.
  EXPECT_GT(Peak(out), 0.9f);
  for (std::size_t i = 0; i < 882; ++i) ASSERT_NEAR(out[i], out[i + 441], 1e-5f) << i;
}

TEST_F(AudioServiceTest, RecordsEverySoundStartAtGameTime) {
  auto song = AddClip("song", 5.0f);
  auto hit = AddClip("hit", 0.1f);
  engine::GameObject* player = world.CreateObject("Player");
  AudioSource* source = MakeSource("Voice", song, glm::vec3(0.0f), player);
  // Start times follow the scaled clock: two steps of 0.25 s at half speed give 0.25, and one more
  // gives 0.375. A one-shot and a repeated Play are recorded as starts too.
  world.clock().timeScale = 0.5f;
  Step(2, 0.25f);
  source->Play();
  source->PlayOneShot(hit);
  Step(1, 0.25f);
  source->Play();

  const auto& starts = audio().soundStarts();
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[0].clip, "song");
  EXPECT_EQ(starts[1].clip, "hit");
  EXPECT_EQ(starts[2].clip, "song");
  EXPECT_EQ(starts[0].objectPath, "Player/Voice");
  EXPECT_DOUBLE_EQ(starts[0].time, 0.25);
  EXPECT_DOUBLE_EQ(starts[1].time, 0.25);
  EXPECT_DOUBLE_EQ(starts[2].time, 0.375);
  audio().ClearSoundStarts();
  EXPECT_TRUE(audio().soundStarts().empty());
}

// A long play keeps only the latest starts, the oldest dropped first.
TEST_F(AudioServiceTest, KeepsOnlyTheLatestSoundStarts) {
  auto hit = AddClip("hit", 0.1f);
  engine::GameObject* player = world.CreateObject("Player");
  AudioSource* source = MakeSource("Voice", hit, glm::vec3(0.0f), player);
  const std::size_t played = engine::Audio::kKeptStarts + 10;
  for (std::size_t i = 0; i < played; ++i) {
    Step(1, 0.25f);
    source->PlayOneShot(hit);
  }

  const auto& starts = audio().soundStarts();
  ASSERT_EQ(starts.size(), engine::Audio::kKeptStarts);
  // The first sound starts after one step, at 0.25. With 10 more played than are kept, the first
  // 10 are gone and the eleventh leads, at 2.75.
  EXPECT_DOUBLE_EQ(starts.front().time, 0.25 * 11);
  EXPECT_DOUBLE_EQ(starts.back().time, 0.25 * static_cast<double>(played));
  EXPECT_EQ(starts.back().objectPath, "Player/Voice");
}

}  // namespace
