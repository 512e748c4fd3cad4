/*
 * Follows a single AudioSource through its life: play, loop, pause, stop, and set-up from scene
 * text. A source has one main voice, which Play restarts and time() reports, plus any number of
 * one-shots that run beside it; isPlaying covers both. Step advances the voices by the unscaled
 * frame time, and Mix with Peak shows how many are really heard. Each clip is a full-scale tone,
 * so peaks can be added up as a count of voices.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Registry.h"
#include "tests/engine/audio/AudioTestWorld.h"

using engine::AudioRolloffMode;
using engine::AudioSource;

namespace {

class AudioSourceTest : public audio_test::AudioTestWorld {};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInRealTimeWhateverTheTimeScale) {
  auto clip = AddClip("beep", 1.0f);
  for (float timeScale : {1.0f, 0.0f, 3.0f}) {
    // A scale of 0 stops game time and 3 triples it, yet the 1 s clip must end after four steps of
    // 0.25 s in each case.
    world.clock().timeScale = timeScale;
    AudioSource* source = MakeSource("s", clip);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    Step(3, 0.25f);
    EXPECT_TRUE(source->isPlaying()) << timeScale;
    EXPECT_FLOAT_EQ(source->time(), 0.75f) << timeScale;
    Step(1, 0.25f);
    EXPECT_FALSE(source->isPlaying()) << timeScale;
    // Once the clip is over the position reads 0, not the clip's length.
    EXPECT_EQ(source->time(), 0.0f);
  }
}

TEST_F(AudioSourceTest, LoopingClipWrapsAround) {
  AudioSource* source = MakeSource("s", AddClip("hum", 1.0f));
  source->loop = true;
  source->Play();
  Step(5, 0.25f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  // Turning loop off during play lets the current pass finish: from 0.25 three more steps reach
  // the end at 1.0.
  source->loop = false;
  Step(3, 0.25f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndLeavesOneShotsPlaying) {
  auto shortClip = AddClip("short", 0.5f);
  auto longClip = AddClip("long", 2.0f);
  AudioSource* source = MakeSource("s", shortClip);
  source->Play();
  source->PlayOneShot(longClip);
  Step(1, 0.25f);
  source->Play();
  EXPECT_EQ(source->time(), 0.0f);
  // The restarted 0.5 s clip ends here, while the one-shot has reached 0.75 of its 2 s. Play did
  // not rewind it, so the five steps below bring it exactly to its end.
  Step(2, 0.25f);
  EXPECT_EQ(source->time(), 0.0f);   // the clip is over
  EXPECT_TRUE(source->isPlaying());  // the one-shot is not
  Step(5, 0.25f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayCutsTheCurrentClipWhileOneShotsAddUp) {
  auto clip = AddClip("tone", 1.0f);
  AudioSource* source = MakeSource("s", clip);
  source->Play();
  source->Play();
  // A peak of 1 and not 2 shows that the second Play replaced the first voice.
  EXPECT_NEAR(Peak(Mix(4410)), 1.0f, 1e-4f);
  source->PlayOneShot(clip);
  source->PlayOneShot(clip, 0.5f);
  // The main voice, a full one-shot and one at half volume, all at position zero, give 1 + 1 +
  // 0.5.
  EXPECT_NEAR(Peak(Mix(4410)), 2.5f, 1e-4f);
  source->Stop();
  // Stop ends the one-shots as well as the main clip.
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(Peak(Mix(4410)), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilUnPause) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->Play();
  Step(1, 0.25f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // One second would have run the clip to its end had the pause not held it.
  Step(4, 0.25f);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  EXPECT_EQ(Peak(Mix(441)), 0.0f);
  source->UnPause();
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(source->time(), 0.5f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsOnlySourcesThatDoNotIgnoreIt) {
  auto clip = AddClip("tone", 2.0f);
  AudioSource* held = MakeSource("held", clip);
  AudioSource* menu = MakeSource("menu", clip);
  menu->ignoreListenerPause = true;
  held->Play();
  menu->Play();
  Step(1, 0.25f);

  audio().SetListenerPause(true);
  EXPECT_TRUE(audio().listenerPause());
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(held->time(), 0.25f);
  EXPECT_FLOAT_EQ(menu->time(), 0.75f);
  // A listener pause leaves isPlaying true, unlike the source's own Pause. PlayingSources leaves
  // the held source out, and the mix has only the other one, hence the peak of 1.
  EXPECT_TRUE(held->isPlaying());
  EXPECT_EQ(audio().PlayingSources(), std::vector<const AudioSource*>{menu});
  EXPECT_NEAR(Peak(Mix(4410)), 1.0f, 1e-4f);

  audio().SetListenerPause(false);
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(held->time(), 0.5f);
  EXPECT_EQ(audio().PlayingSources().size(), 2u);
}

TEST_F(AudioSourceTest, StopsWhenDisabledDeactivatedOrDestroyed) {
  auto clip = AddClip("tone", 5.0f);
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*stop)(engine::World&, AudioSource&);
  };
  const Case cases[] = {
      {"disabled", [](engine::World&, AudioSource& s) { s.SetEnabled(false); }},
      {"object inactive", [](engine::World&, AudioSource& s) { s.gameObject().SetActive(false); }},
      {"parent inactive",
       [](engine::World&, AudioSource& s) { s.gameObject().parent()->SetActive(false); }},
      {"destroyed", [](engine::World& w, AudioSource& s) { w.Destroy(&s.gameObject()); }},
  };
  for (const Case& c : cases) {
    // The clip's 5 s are far longer than the two steps, so it cannot simply run out. The parent is
    // there for the case that deactivates it.
    AudioSource* source = MakeSource("s", clip, glm::vec3(0.0f), world.CreateObject("parent"));
    source->Play();
    Step(1, 0.25f);
    c.stop(world, *source);
    Step(1, 0.25f);
    // Ask the service and not the source, whose object may be gone after the destroyed case.
    EXPECT_TRUE(audio().PlayingSources().empty()) << c.name;
    EXPECT_EQ(Peak(Mix(441)), 0.0f) << c.name;
  }
}

TEST_F(AudioSourceTest, InactiveSourceOrMissingClipPlaysNothingAndSaysWhy) {
  AudioSource* empty = MakeSource("empty", nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_TRUE(world.log().Contains("AudioSource.Play on 'empty' plays nothing: there is no clip"));

  AudioSource* off = MakeSource("off", AddClip("tone", 1.0f));
  off->gameObject().SetActive(false);
  off->PlayOneShot(off->clip.ptr);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_TRUE(
      world.log().Contains("AudioSource.PlayOneShot on 'off' plays nothing: the source is "
                           "disabled or its object inactive"));
  // Plays that were refused leave no entry in the list of starts.
  EXPECT_TRUE(audio().soundStarts().empty());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  source->playOnAwake = true;
  EXPECT_FALSE(source->isPlaying());  // fields were set after it woke
  // The flag acts when the source becomes enabled, so switching it off and on is what starts the
  // clip.
  source->SetEnabled(false);
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, EventListsReachPlayAndStop) {
  AudioSource* source = MakeSource("s", AddClip("tone", 1.0f));
  const engine::TypeInfo* type = engine::Registry::Get().Find("AudioSource");
  ASSERT_NE(type, nullptr);
  // The operation is looked up by its text name and called with an empty argument list.
  type->FindOperation("Play")->call(*source, {});
  EXPECT_TRUE(source->isPlaying());
  type->FindOperation("Stop")->call(*source, {});
  EXPECT_FALSE(source->isPlaying());
}

// The radio is 3 away from the listener, midway between its distances of 2 and 4, so the linear
// rolloff is 0.5.
constexpr const char* kScene = R"({"objects": [
  {"name": "Listener", "components": [{"type": "AudioListener"}]},
  {"name": "Radio", "position": [3, 0, 0], "components": [{"type": "AudioSource", "fields": {
     "clip": "song", "volume": 0.5, "loop": true, "playOnAwake": true,
     "outputAudioMixerGroup": "Music", "spatialBlend": 1, "rolloffMode": "Linear",
     "minDistance": 2, "maxDistance": 4, "ignoreListenerPause": true}}]}
]})";

TEST_F(AudioSourceTest, SceneFieldsSetUpTheSource) {
  // The clip is added before the scene loads, because the scene refers to it by name and starts it
  // on awake.
  AddClip("song", 1.0f);
  ASSERT_EQ(world.LoadSceneText("Radio", kScene, "Radio.json"), std::nullopt);
  auto* source = world.Find("Radio")->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(&source->outputGroup(), world.Service<engine::Audio>().mixer().FindGroup("Music"));
  EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Linear);
  EXPECT_TRUE(source->loop);
  EXPECT_TRUE(source->ignoreListenerPause);
  // Volume 0.5 times rolloff 0.5, with the Music group at 0 dB.
  EXPECT_FLOAT_EQ(audio().EffectiveGain(*source), 0.5f * 0.5f);
}

TEST_F(AudioSourceTest, SceneRefusesAnUnknownRolloffMode) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // One case for each kind of bad value: an unknown name, a number outside 0 and 1, and a JSON
  // type that is neither text nor number. The values are pasted into the scene as raw JSON, so the
  // text case brings its own quotes.
  for (const Case& c : {Case{"\"Cubic\"", "expected \"Linear\" or \"Logarithmic\", got 'Cubic'"},
                        Case{"2", "expected a rolloff mode 0 (Logarithmic) or 1 (Linear), got 2"},
                        Case{"true", "expected a number"}}) {
    const std::string scene =
        std::string(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", )") +
        R"("fields": {"rolloffMode": )" + c.value + "}}]}]}";
    const auto error = world.LoadSceneText("Bad", scene, "Bad.json");
    ASSERT_TRUE(error.has_value()) << c.value;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    // The message has to name the field as well as the problem.
    EXPECT_NE(error->find("rolloffMode"), std::string::npos) << *error;
  }
  // The number 1 is accepted as another way to write "Linear".
  const std::string numbered =
      R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "fields": {"rolloffMode": 1}}]}]})";
  ASSERT_EQ(world.LoadSceneText("Good", numbered, "Good.json"), std::nullopt);
  EXPECT_EQ(world.Find("A")->GetComponent<AudioSource>()->rolloffMode, AudioRolloffMode::Linear);
}

}  // namespace
