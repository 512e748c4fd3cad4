/*
 * Checks the game's sound system against small levels built from JSON text: effects played by
 * index on the system's own source, and one-off clips played on objects made for them. Tests load
 * a level through Load or LoadPlayer, call the AudioSystem directly or through a Recorder's event
 * list, then advance the world and look at the sources, the log and the recorded sound starts. The
 * system is set up by the load itself, so its source can be used before a frame has run. One-off
 * sounds follow two clocks: the clip runs in real time, its object in game time.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "tests/game/audio/SoundTestWorld.h"

using engine::AudioSource;
using engine::GameObject;
using game::AudioSystem;
using game::ControlSpatial;

namespace {

class AudioSystemTest : public sound_test::SoundTestWorld {
 protected:
  void SetUp() override {
    SoundTestWorld::SetUp();
    // The lengths are far apart so that a test can tell from the time passed which clip is still
    // playing.
    longClip = AddClip("long", 1.0f);
    shortClip = AddClip("short", 0.1f);
    // A mixer built with no groups added, for the cases where the SFX lookup has to fail.
    world.assets().Add<engine::AudioMixer>("BareMixer", std::make_shared<engine::AudioMixer>());
  }

  // One object with a sound system; ownSource gives it an audio source of its own beforehand.
  static std::string SystemObject(const std::string& name, const std::string& mixer,
                                  bool ownSource = false) {
    // The source is listed ahead of the system so that it exists when the system sets itself up;
    // the trailing comma lets the text be spliced in front of the next component.
    const std::string source =
        ownSource ? R"({"type": "AudioSource", "fields": {"volume": 0.25}}, )" : "";
    // fmt reads single braces as placeholders, so the braces of the JSON are doubled.
    return fmt::format(
        R"({{"name": "{}", "components": [{}{{"type": "AudioSystem",
            "fields": {{"mixer": "{}", "clips": ["long", "short"]}}}}]}})",
        name, source, mixer);
  }

  // Takes one or more objects as comma-separated JSON. It returns void because ASSERT_EQ needs
  // that, and a failed assertion leaves this function but not the calling test.
  void Load(const std::string& objects) {
    const std::string json = fmt::format(R"({{"objects": [{}]}})", objects);
    ASSERT_EQ(world.LoadSceneText("Level", json, "test scene"), std::nullopt);
  }

  AudioSystem& LoadPlayer() {
    Load(SystemObject("Player", "GameMixer"));
    return *world.Find("Player")->GetComponent<AudioSystem>();
  }

  // The source, other than the sound system's own, that was given the clip.
  AudioSource* OneOffSource(const std::shared_ptr<engine::AudioClip>& clip) {
    for (AudioSource* source : world.FindObjectsOfType<AudioSource>()) {
      // The system's own source keeps the clip of its last effect, so a match on the clip alone
      // could return that source instead of the one-off.
      if (source->clip.ptr == clip && !source->gameObject().GetComponent<AudioSystem>())
        return source;
    }
    return nullptr;
  }

  engine::Asset<engine::AudioClip> longClip;
  engine::Asset<engine::AudioClip> shortClip;
};

TEST_F(AudioSystemTest, SetUpRoutesItsOwnSourceToSfxAndIgnoresThePause) {
  // Both ways must end with exactly one source: an existing one is adopted with its volume of 0.25
  // kept, otherwise one is added at volume 1.
  for (bool ownSource : {false, true}) {
    SCOPED_TRACE(ownSource ? "object had a source" : "object had none");
    Load(SystemObject("Player", "GameMixer", ownSource));
    GameObject& player = *world.Find("Player");
    AudioSystem& system = *player.GetComponent<AudioSystem>();

    ASSERT_EQ(player.GetComponents<AudioSource>().size(), 1u);
    AudioSource& source = *player.GetComponent<AudioSource>();
    EXPECT_EQ(system.audioSrc.get(), &source);
    EXPECT_FLOAT_EQ(source.volume, ownSource ? 0.25f : 1.0f);
    EXPECT_EQ(source.outputAudioMixerGroup, "SFX");
    // The name alone would not show that it resolves, so this compares the group the source feeds
    // with the one the mixer finds.
    EXPECT_EQ(&source.outputGroup(), world.Service<engine::Audio>().mixer().FindGroup("SFX"));
    EXPECT_TRUE(source.ignoreListenerPause);
    EXPECT_EQ(AudioSystem::instance(world).get(), &system);
  }
}

TEST_F(AudioSystemTest, TheLastOneCreatedTakesTheInstance) {
  Load(SystemObject("Menu", "GameMixer") + ", " + SystemObject("Player", "GameMixer"));
  EXPECT_EQ(AudioSystem::instance(world).get(), world.Find("Player")->GetComponent<AudioSystem>());
}

TEST_F(AudioSystemTest, SetUpFailsWithoutAnSfxGroup) {
  const struct {
    const char* mixer;
    const char* logged;
  } cases[] = {
      {"BareMixer", "the mixer 'BareMixer' has no group matching \"SFX\""},
      {"", "the sound system has no mixer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mixer);
    // Menu is listed first and sets up properly, so it holds the instance when Player fails. A
    // failing setup must leave that instance, the group name and the pause flag untouched.
    Load(SystemObject("Menu", "GameMixer") + ", " + SystemObject("Player", c.mixer));
    const AudioSource& source = *world.Find("Player")->GetComponent<AudioSource>();

    EXPECT_TRUE(world.log().Contains(c.logged));
    EXPECT_EQ(source.outputAudioMixerGroup, "");
    EXPECT_FALSE(source.ignoreListenerPause);
    EXPECT_EQ(AudioSystem::instance(world).get(), world.Find("Menu")->GetComponent<AudioSystem>());
  }
}

TEST_F(AudioSystemTest, OfTwoEffectsInOneFrameOnlyTheSecondIsHeard) {
  AudioSystem& system = LoadPlayer();
  world.Frame(0.02f);
  system.PlaySound(0);
  system.PlaySound(1);

  // Both starts are recorded although the second call takes over the shared source at once; the
  // clip left on the source tells which effect won.
  const auto& starts = audio().soundStarts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].clip, "long");
  EXPECT_EQ(starts[1].clip, "short");
  EXPECT_EQ(starts[1].objectPath, "Player");
  EXPECT_EQ(system.audioSrc->clip, shortClip);

  world.Frame(0.05f);
  EXPECT_TRUE(Heard(system.audioSrc.get()));
  // Had the long effect carried on, the source would still play after the short one.
  Step(3, 0.05f);
  // By now 0.05 + 3 * 0.05 = 0.2 s have passed, beyond the short clip's 0.1 s and well inside the
  // long clip's 1 s.
  EXPECT_FALSE(system.audioSrc->isPlaying());
}

TEST_F(AudioSystemTest, AnEffectIndexOutsideTheClipsLogsAnErrorAndPlaysNothing) {
  // The two clips have indexes 0 and 1, so these are the nearest invalid values on either side.
  for (int index : {-1, 2}) {
    SCOPED_TRACE(index);
    Load(SystemObject("Player", "GameMixer") + fmt::format(R"(, {{"name": "Designer",
        "components": [{{"type": "Recorder", "fields": {{"events": [{{"target": "Player",
        "component": "AudioSystem", "op": "PlaySound", "arg": {}}}]}}}}]}})",
                                                           index));
    // Empties the record first, so that a start found below must come from the event list.
    audio().ClearSoundStarts();
    world.Find("Designer")->GetComponent<testing_support::Recorder>()->RunEvents();
    world.Frame(0.02f);

    EXPECT_TRUE(
        world.log().Contains(fmt::format("the sound system has no effect {} (it has 2)", index)));
    EXPECT_TRUE(audio().soundStarts().empty());
    EXPECT_FALSE(world.Find("Player")->GetComponent<AudioSource>()->isPlaying());
  }
}

TEST_F(AudioSystemTest, AOneOffObjectLivesForItsClipLengthInGameTime) {
  const auto clip = AddClip("door", 0.5f);
  const struct {
    const char* label;
    std::function<void(AudioSystem&)> play;
    glm::vec3 position;
    bool spatial;
  } cases[] = {
      {"positional",
       [&](AudioSystem& s) {
         s.PlaySound(clip, {3.0f, 1.0f, -2.0f});
       },
       {3.0f, 1.0f, -2.0f},
       true},
      {"flat", [&](AudioSystem& s) { s.PlayClip(clip); }, glm::vec3(0.0f), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    AudioSystem& system = LoadPlayer();
    world.clock().timeScale = 1.0f;
    c.play(system);

    AudioSource* source = OneOffSource(clip.ptr);
    ASSERT_NE(source, nullptr);
    GameObject& object = source->gameObject();
    // The Ref turns false once the object is destroyed, so it can still be asked then; object and
    // source must not be used after that point.
    const engine::Ref<GameObject> alive = object.ref();
    EXPECT_EQ(object.parent(), nullptr);
    EXPECT_EQ(object.transform().position(), c.position);
    EXPECT_EQ(source->outputAudioMixerGroup, "SFX");
    EXPECT_TRUE(source->isPlaying());
    if (!c.spatial) {
      EXPECT_EQ(object.name(), "door");
    }

    // A ControlSpatial adjusts its distances when it starts, in this first frame: the default 2
    // and 20 become 10 and 20 on an object of scale 1.
    world.Frame(0.1f);
    const auto* spatial = object.GetComponent<ControlSpatial>();
    ASSERT_EQ(spatial != nullptr, c.spatial);
    if (spatial) {
      EXPECT_FLOAT_EQ(spatial->minDistanse, 10.0f);
      EXPECT_FLOAT_EQ(spatial->maxDistanse, 20.0f);
    }

    // The clock stands: the clip runs out in real time, the object stays.
    world.clock().timeScale = 0.0f;
    // This is 2 s of real time for a 0.5 s clip but no game time, so the object's age stays at 0.1
    // s.
    Step(20, 0.1f);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(source->isPlaying());

    world.clock().timeScale = 1.0f;
    // Game time reaches 0.1 + 0.3 = 0.4 s, short of the clip's 0.5 s, and 0.7 s after the next
    // three frames. The steps keep clear of the exact end, where rounding would decide.
    Step(3, 0.1f);
    EXPECT_TRUE(alive);
    Step(3, 0.1f);
    EXPECT_FALSE(alive);
  }
}

TEST_F(AudioSystemTest, AOneOffObjectStaysWhenTheSystemGoesFirst) {
  AudioSystem& system = LoadPlayer();
  system.PlayClip(longClip);
  const engine::Ref<GameObject> oneOff = world.Find("long")->ref();
  world.Destroy(&system.gameObject());
  // These 1.5 s would have ended the object of the 1 s clip had its system lived: the removal
  // depends on the system, so without it the object remains.
  Step(15, 0.1f);
  EXPECT_TRUE(oneOff);
  EXPECT_FALSE(AudioSystem::instance(world));
}

TEST_F(AudioSystemTest, AOneOffClipFailsWithoutAnSfxGroup) {
  AudioSystem& system = LoadPlayer();
  // Swapped after a setup that succeeded with GameMixer: the one-off calls look up the SFX group
  // in the current mixer at the time they play.
  system.mixer = {"BareMixer", world.assets().Find<engine::AudioMixer>("BareMixer")};
  const std::size_t roots = world.roots().size();

  EXPECT_THROW(system.PlayClip(shortClip), std::runtime_error);
  EXPECT_THROW(system.PlaySound(shortClip, glm::vec3(1.0f)), std::runtime_error);
  // The throw must leave no half-made object behind, hence the unchanged root count.
  EXPECT_EQ(world.roots().size(), roots);
  EXPECT_TRUE(audio().soundStarts().empty());
}

TEST_F(AudioSystemTest, DuringTheListenerPauseEffectsPlayAndOneOffsAreSilent) {
  AudioSystem& system = LoadPlayer();
  system.PlaySound(0);
  // A clip of its own tells this source from the flat one, as the long clip is on both the
  // system's source and the flat one-off.
  system.PlaySound(AddClip("steps", 1.0f), {30.0f, 0.0f, 0.0f});
  system.PlayClip(longClip);
  world.Frame(0.02f);
  AudioSource* positional = OneOffSource(world.assets().Find<engine::AudioClip>("steps"));
  AudioSource* flat = world.Find("long")->GetComponent<AudioSource>();
  ASSERT_NE(positional, nullptr);
  ASSERT_TRUE(Heard(positional));
  ASSERT_TRUE(Heard(flat));

  audio().SetListenerPause(true);
  world.Frame(0.02f);
  EXPECT_TRUE(Heard(system.audioSrc.get()));
  EXPECT_FALSE(Heard(positional));
  EXPECT_FALSE(Heard(flat));

  // Starting an effect during the pause has to work too, not just carrying on with one begun
  // before.
  system.PlaySound(1);
  world.Frame(0.02f);
  EXPECT_TRUE(Heard(system.audioSrc.get()));
  EXPECT_EQ(system.audioSrc->clip, shortClip);
}

TEST_F(AudioSystemTest, SetMixerSnapshotGoesThroughTheGameManager) {
  AudioSystem& system = LoadPlayer();
  // With no GameManager in the level the call has nothing to pass the snapshot to and throws.
  EXPECT_THROW(system.SetMixerSnapshot("Paused"), std::runtime_error);

  Load(SystemObject("Player", "GameMixer") + R"(, {"name": "GameManager", "components": [
      {"type": "GameManager", "fields": {"mixer": "GameMixer", "soundsCurve": [[0, 0], [1, 1]]}}]})");
  // Runs a frame so that the level's components have started before the call.
  world.Frame(0.02f);
  world.Find("Player")->GetComponent<AudioSystem>()->SetMixerSnapshot("Paused");
  EXPECT_EQ(world.Service<engine::Audio>().mixer().CurrentSnapshot(), "Paused");
}

// Level scenes wire the translation of their dialogue to the sound system by name.
TEST_F(AudioSystemTest, ASceneThatWiresTranslateLevelLoadsAndRunsIt) {
  Load(SystemObject("Player", "GameMixer") + R"(, {"name": "Start", "components": [
      {"type": "Recorder", "fields": {"events": [
        {"target": "Player", "component": "AudioSystem", "op": "TranslateLevel"}]}}]})");
  auto* start = world.Find("Start");
  ASSERT_NE(start, nullptr);
  start->GetComponent<testing_support::Recorder>()->RunEvents();
  // A failure in an event list ends up in the log and does not reach the test as an exception, so
  // the log has to be searched.
  EXPECT_FALSE(world.log().Contains("error in")) << "the list failed";
  // The level has no dialogues, so the logged Russian line reports that 0 were found.
  EXPECT_TRUE(world.log().Contains("Найдено 0 диалогов"));
}

// A clip named in an event list is looked up when the scene loads and played flat by the list.
TEST_F(AudioSystemTest, AnEventListPlaysAClipByItsName) {
  const auto scene = [](const std::string& clip) {
    return fmt::format(R"({{"objects": [{}, {{"name": "Start", "components": [
        {{"type": "Recorder", "fields": {{"events": [
          {{"target": "Player", "component": "AudioSystem", "op": "PlayClip", "arg": "{}"}}]}}}}]}}]}})",
                       SystemObject("Player", "GameMixer"), clip);
  };
  // A misspelt clip must stop the load, with a message that leads from the file through object,
  // component, field and entry to the operation, rather than wait until the list runs.
  const auto error = world.LoadSceneText("Level", scene("lung"), "Level.json");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Level.json"), std::string::npos) << *error;
  EXPECT_NE(error->find("object 'Start': component 'Recorder', field 'events': entry 0: "
                        "operation 'PlayClip': unknown asset 'lung'"),
            std::string::npos)
      << *error;

  ASSERT_EQ(world.LoadSceneText("Level", scene("long"), "Level.json"), std::nullopt);
  world.Find("Start")->GetComponent<testing_support::Recorder>()->RunEvents();
  EXPECT_FALSE(world.log().Contains("error in")) << "the list failed";
  AudioSource* source = OneOffSource(longClip.ptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->gameObject().name(), "long");
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
