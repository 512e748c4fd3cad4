/*
 * Plays whole conversations of the dialog component in a small scene and reads the outcome from
 * its cloud, its phrase index, the speakers and a journal of Action calls. A test moves the player
 * into the zone and steps the world; the dialog then brings up a cloud for a phrase, plays the
 * speaker's clip and goes on when the clip is over. A normal end runs the Action, sets curPhrase
 * back to 0 and switches the zone off. Further suites cover wrapping, cloud sizes, leaving early,
 * empty lists, operations called by name and translation through a local server.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <source_location>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/AudioSystem.h"
#include "game/audio/ControlSpatial.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"
#include "game/dialogue/dialog.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/LocalTranslator.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::dialog;
using game::Language;
using testing_support::ReceivedRequest;

namespace {

using testing_support::kDt;
// The zone reaches from -3 to 3 along x and the player's box is 1 wide, so 0 is well inside and
// -20 well outside.
constexpr float kInside = 0.0f;
constexpr float kAway = -20.0f;
// Length of the r and e clips. A phrase lasts as long as its clip, so the waiting times in the
// tests are derived from this value.
constexpr float kPhraseSeconds = 1.0f;

// "Player" and "Granny" talk in a 6x6 zone at the origin; the player starts far left of it.
// "Journal" notes each run of the dialog's Action. The cloud template has a canvas that turns
// 100 canvas units into one world unit.
constexpr const char* kScene = R"json({"objects": [
  {"name": "Player", "position": [-20, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}, {"type": "Rigidbody"}, {"type": "Animator"}]},
  {"name": "Granny", "position": [2, 0, 0], "components": [{"type": "Animator"}]},
  {"name": "Journal", "components": [{"type": "Recorder"}]},
  {"name": "Talk", "components": [
    {"type": "BoxCollider", "fields": {"size": [6, 6, 6]}},
    {"type": "dialog", "fields": {
      "persons": [{"object": "Player"}, {"object": "Granny"}],
      "rusPhrases": ["Раз", "Два", "Три"], "engPhrases": ["One", "Two", "Three"],
      "rusSounds": ["r0", "r1", "r2"], "engSounds": ["e0", "e1", "e2"],
      "dialogCloud": {"object": "Cloud"}, "mixer": "GameMixer", "maxStrLen": 20,
      "Action": [{"target": "Journal", "component": "Recorder", "op": "Say", "arg": "done"}]}}]}
], "templates": [
  {"name": "Cloud", "components": [
    {"type": "SpriteRenderer", "fields": {"drawMode": "sliced"}}, {"type": "Follow"}],
   "children": [{"name": "Canvas", "scale": [0.01, 0.01, 1], "components": [
      {"type": "Canvas", "fields": {"renderMode": "world"}}, {"type": "RectTransform"}],
    "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
]})json";

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    // Eleven clips per language, r0 to r10 and e0 to e10. The scene uses the first three; the test
    // with eleven clouds needs them all. They are added before the scene that names them is
    // loaded.
    for (const char* prefix : {"r", "e"}) {
      for (int i = 0; i < 11; ++i) {
        testing_support::AddClip(world, prefix + std::to_string(i), kPhraseSeconds);
      }
    }
    testing_support::AddClip(world, "silent", 0.0f);
    ASSERT_EQ(world.LoadSceneText("Talks", kScene, "Talks.json"), std::nullopt);
    // A plain pointer into the loaded scene. It must not be used once the dialog has been
    // destroyed or another scene loaded.
    talk = world.Find("Talk")->GetComponent<dialog>();
  }

  void Step(int frames = 1) { testing_support::Step(world, frames, kDt); }
  // The default argument is evaluated where the helper is called, so the location passed on is
  // that of the test and not of this wrapper.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5.0,
                 std::source_location where = std::source_location::current()) {
    return testing_support::StepUntil(world, done, seconds, kDt, where).has_value();
  }
  // Sets the position in one jump. The dialog takes notice only when the world is stepped, so a
  // Step or StepUntil has to follow.
  void PlayerTo(float x) { world.Find("Player")->transform().SetPosition({x, 0.0f, 0.0f}); }
  // The player walks in and the first cloud comes up.
  void Enter() {
    PlayerTo(kInside);
    ASSERT_TRUE(StepUntil([&] { return Cloud() != nullptr; }));
  }

  // Null between phrases, after the end and once the cloud has been destroyed. CloudText does not
  // check for this, so callers ask Cloud first.
  GameObject* Cloud() const { return talk->curCloud.get(); }
  std::string CloudText() const {
    return Cloud()->FindChild("Canvas/Text")->GetComponent<engine::Text>()->text;
  }
  bool ZoneOn() const { return talk->GetComponent<engine::BoxCollider>()->enabled(); }
  // The animator value is 1 while the person speaks and 0 otherwise.
  float Talking(const char* person) const {
    return world.Find(person)->GetComponent<engine::Animator>()->GetFloat("isTalking");
  }
  // An entry is the operation's name followed by its argument, so one run of the scene's Action
  // reads "Say done".
  std::vector<std::string> Notes() const {
    return world.Find("Journal")->GetComponent<testing_support::Recorder>()->calls;
  }
  // Each cloud's text, in the order they came, until `done` holds.
  std::vector<std::string> TextsUntil(const std::function<bool()>& done) {
    // A new cloud is recognised by its address and not by its text, so the same phrase twice in a
    // row would be listed twice. The cloud is noted before done is asked, so one that appears in
    // the final step still counts.
    std::vector<std::string> texts;
    const GameObject* last = nullptr;
    StepUntil([&] {
      if (Cloud() && Cloud() != last) {
        last = Cloud();
        texts.push_back(CloudText());
      }
      return done();
    });
    return texts;
  }
  // Pairs the name with the loaded clip, which lets a test swap sounds after the scene has been
  // loaded.
  engine::Asset<engine::AudioClip> Clip(const std::string& name) {
    return {name, world.assets().Find<engine::AudioClip>(name)};
  }
  // Fills both lists with the same phrase, so the outcome does not depend on the language. Call it
  // before Enter, because the text is wrapped and measured when the cloud comes up.
  void Say(const std::string& phrase, int maxStrLen) {
    talk->rusPhrases = {phrase};
    talk->engPhrases = {phrase};
    talk->maxStrLen = maxStrLen;
  }

  testing_support::TempDir dir;
  engine::World world;
  dialog* talk = nullptr;
};

// The first Step runs while the player is still outside, so the conversation begins with a real
// entry into the zone. The end is seen through the journal; by then curPhrase is 0 again and the
// zone is off, which keeps the standing player from starting it anew. The three steps that follow
// give the last cloud time to go.
TEST_F(DialogTest, AConversationRunsToItsEndWhileThePlayerStaysThenItsActionRuns) {
  Step();
  PlayerTo(kInside);
  const std::vector<std::string> texts = TextsUntil([&] { return !Notes().empty(); });
  EXPECT_EQ(texts, (std::vector<std::string>{"Раз", "Два", "Три"}));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say done"}));
  EXPECT_EQ(talk->curPhrase, 0);
  EXPECT_FALSE(ZoneOn());
  // Three phrases of one second each, one fixed step apart.
  EXPECT_NEAR(world.clock().time(), 3.0 * kPhraseSeconds, 0.2);
  Step(3);
  EXPECT_EQ(Cloud(), nullptr);
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
  EXPECT_EQ(Talking("Player"), 0.0f);
  EXPECT_EQ(Talking("Granny"), 0.0f);
}

TEST_F(DialogTest, TheSpeakerTalksInItsVoiceUnderItsCloud) {
  Step();
  // Phrases alternate between the persons: index 0 is the player's, 1 Granny's, 2 the player's
  // again, so the second phrase is the one to look at here. The scene gives Granny just an
  // Animator; the AudioSource and ControlSpatial found on her were added by the dialog during the
  // first step.
  GameObject* granny = world.Find("Granny");
  auto* voice = granny->GetComponent<engine::AudioSource>();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->outputGroup().name(), "Voice");
  EXPECT_FALSE(voice->playOnAwake);
  const auto* spatial = granny->GetComponent<game::ControlSpatial>();
  ASSERT_NE(spatial, nullptr);
  EXPECT_FLOAT_EQ(spatial->maxDistanse, 30.0f);

  Enter();
  ASSERT_TRUE(StepUntil([&] { return Cloud() && CloudText() == "Два"; }));
  EXPECT_EQ(Talking("Granny"), 1.0f);
  EXPECT_EQ(Talking("Player"), 0.0f);
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_EQ(voice->clip.name, "r1");
  auto* follow = Cloud()->GetComponent<game::Follow>();
  EXPECT_EQ(follow->player.get(), granny);
  // Follow needs some steps to bring the cloud to its place. Only x and y are compared, since the
  // depth differs from cloud to cloud.
  Step(2);
  const glm::vec3 above = granny->transform().position() + glm::vec3(0.0f, 5.75f, 0.0f);
  EXPECT_FLOAT_EQ(Cloud()->transform().position().x, above.x);
  EXPECT_FLOAT_EQ(Cloud()->transform().position().y, above.y);
}

// The cat has a collider and a body just as the player does, so these alone must not be enough to
// start the first phrase.
TEST_F(DialogTest, OnlyThePlayerStartsAConversation) {
  GameObject* cat = world.CreateObject("Cat");
  cat->AddComponent<engine::BoxCollider>();
  cat->AddComponent<engine::Rigidbody>();
  Step(5);
  EXPECT_EQ(Cloud(), nullptr);
  EXPECT_EQ(talk->curPhrase, 0);
}

// ---- wrapping and sizes ----------------------------------------------------------------------

struct WrapCase : testing_support::NamedCase {
  const char* phrase;
  // Not a maximum line length. With 5, "abc def ghi jkl" keeps its first space, which comes after
  // 3 characters, and breaks at the second, which comes after 7, so both lines are longer than the
  // limit. A text no longer than the limit is left alone, and a word is never cut.
  int maxStrLen;
  const char* shown;
  // Worked out for "abc def" on one line: 7 x 0.4 + 1 = 3.8 wide and 1 + 1/1 = 2 high. Three lines
  // give 3 + 1/3 = 10/3. A break written in the phrase is counted as a character of its stretch,
  // so "ab", break, "cd" makes 5 and a width of 3.0.
  glm::vec2 size;
};

class DialogWrap : public DialogTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(DialogWrap, TheCloudShowsTheWrappedTextAndIsSizedByItsLongestLine) {
  Say(GetParam().phrase, GetParam().maxStrLen);
  Enter();
  EXPECT_EQ(CloudText(), GetParam().shown);
  EXPECT_FLOAT_EQ(talk->cloudSize.x, GetParam().size.x);
  EXPECT_FLOAT_EQ(talk->cloudSize.y, GetParam().size.y);
}

// Widths are 0.4 per character of the longest line plus 1; heights L + 1/L for L lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogWrap,
    ::testing::Values(
        WrapCase{"LimitZeroPutsEachWordOnALine", "ab cde f", 0, "ab\ncde\nf", {2.2f, 10.0f / 3.0f}},
        WrapCase{"ExactlyTheLimitIsNotWrapped", "abc def", 7, "abc def", {3.8f, 2.0f}},
        WrapCase{
            "FourWordsMakeTwoLinesOfTwo", "abc def ghi jkl", 5, "abc def\nghi jkl", {3.8f, 2.5f}},
        WrapCase{"AWrittenBreakCountsAsALine", "ab\ncd", 10, "ab\ncd", {3.0f, 2.5f}},
        // The written break is passed over as a candidate and counts in the longest stretch.
        WrapCase{"AWrittenBreakInAWrappedText",
                 "abc\ndef ghi",
                 5,
                 "abc\ndef\nghi",
                 {3.8f, 10.0f / 3.0f}},
        WrapCase{"ALongWordIsNeverSplit", "abcdefghij kl", 4, "abcdefghij\nkl", {5.0f, 2.5f}},
        WrapCase{"CyrillicCountsLetters", "Раз два три", 3, "Раз\nдва\nтри", {2.2f, 10.0f / 3.0f}},
        // An emoji is two UTF-16 units.
        WrapCase{"AnEmojiCountsTwice",
                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 ab",
                 7,
                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 ab",
                 {3.8f, 2.0f}}),
    testing_support::CaseName{});

struct SizeCase : testing_support::NamedCase {
  Language language;
  int fontSize;
  const char* shown;
  // Multiplies the 3.8 x 2.5 cloud. The font size gives fontSize / 72 for both sides; Korean,
  // Japanese and Chinese add 1.7 to the width and 1.2 to the height. Korean at 50 comes to about
  // 4.49 x 2.08.
  glm::vec2 factor;
};

class DialogSize : public DialogTest, public ::testing::WithParamInterface<SizeCase> {};

// "abc def ghi jkl" against "абв где жзи йкл" wrapped at 5: two lines of 7, 3.8 x 2.5 at 72.
TEST_P(DialogSize, TheFontSizeAndTheLanguageScaleTheCloud) {
  // Without a manager the dialog speaks Russian at font size 72, as the other tests show, so this
  // one needs a manager to vary them. The step lets it start before its record is changed. No
  // translator is present, so languages other than Russian show the English text.
  game::GameManager& manager = testing_support::AddGameManager(world);
  Step();
  manager.data.language = GetParam().language;
  manager.data.fontSize = GetParam().fontSize;
  talk->rusPhrases = {"абв где жзи йкл"};
  talk->engPhrases = {"abc def ghi jkl"};
  talk->maxStrLen = 5;
  Enter();
  EXPECT_EQ(CloudText(), GetParam().shown);
  const glm::vec2 size = glm::vec2(3.8f, 2.5f) * GetParam().factor;
  EXPECT_FLOAT_EQ(talk->cloudSize.x, size.x);
  EXPECT_FLOAT_EQ(talk->cloudSize.y, size.y);
  EXPECT_EQ(Cloud()->GetComponent<engine::SpriteRenderer>()->size, talk->cloudSize);
  EXPECT_EQ(Cloud()->FindChild("Canvas/Text")->GetComponent<engine::Text>()->fontSize,
            GetParam().fontSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogSize,
    ::testing::Values(
        SizeCase{"EnglishAt72", Language::EN, 72, "abc def\nghi jkl", {1.0f, 1.0f}},
        SizeCase{"RussianAt72", Language::RU, 72, "абв где\nжзи йкл", {1.0f, 1.0f}},
        SizeCase{
            "EnglishAt50", Language::EN, 50, "abc def\nghi jkl", {50.0f / 72.0f, 50.0f / 72.0f}},
        SizeCase{"KoreanAt50",
                 Language::KO,
                 50,
                 "abc def\nghi jkl",
                 {50.0f / 72.0f * 1.7f, 50.0f / 72.0f * 1.2f}},
        SizeCase{"JapaneseAt72", Language::JA, 72, "abc def\nghi jkl", {1.7f, 1.2f}},
        SizeCase{"ChineseAt100",
                 Language::ZH_TW,
                 100,
                 "abc def\nghi jkl",
                 {100.0f / 72.0f * 1.7f, 100.0f / 72.0f * 1.2f}}),
    testing_support::CaseName{});

// The canvas turns 100 canvas units into a world unit; the text area leaves 34 of them free.
TEST_F(DialogTest, TheCanvasAndTheTextAreaTakeTheCloudsSizeInCanvasUnits) {
  // Half the player's scale must reach the cloud's transform without touching the sizes: 3.8 x 100
  // = 380 and 2.5 x 100 = 250 for the canvas, and 250 - 34 = 216 for the height of the text.
  world.Find("Player")->transform().SetLocalScale(glm::vec3(0.5f));
  Say("abc def ghi jkl", 5);
  Enter();
  const GameObject& canvas = *Cloud()->FindChild("Canvas");
  const glm::vec2 area = canvas.GetComponent<engine::RectTransform>()->size;
  EXPECT_FLOAT_EQ(area.x, 380.0f);
  EXPECT_FLOAT_EQ(area.y, 250.0f);
  const glm::vec2 text = canvas.FindChild("Text")->GetComponent<engine::RectTransform>()->size;
  EXPECT_FLOAT_EQ(text.x, 380.0f);
  EXPECT_FLOAT_EQ(text.y, 216.0f);
  EXPECT_EQ(Cloud()->FindChild("Canvas/Text")->GetComponent<engine::Text>()->fontSize, 72);
  // The cloud takes the player's depth scale.
  EXPECT_EQ(Cloud()->transform().localScale(), glm::vec3(0.5f));
}

// Cloud i lies at -6.95 - 0.01 x (i % 10): the first at -6.95, the tenth at -7.04, the eleventh at
// -6.95 again. After eleven clouds the counter, which is looked up by world, stands at 1. All
// phrases are the same letter, so the clouds are told apart by address, and eleven seconds of
// speech need more than the default time limit.
TEST_F(DialogTest, ElevenCloudsInARowTakeTenDepthsAndTheEleventhTheFirstAgain) {
  talk->rusPhrases.assign(11, "a");
  talk->engPhrases.assign(11, "a");
  talk->rusSounds.clear();
  for (int i = 0; i < 11; ++i) talk->rusSounds.push_back(Clip("r" + std::to_string(i)));
  talk->engSounds = talk->rusSounds;
  Step();
  PlayerTo(kInside);
  std::vector<float> depths;
  const GameObject* last = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (Cloud() && Cloud() != last) {
          last = Cloud();
          depths.push_back(Cloud()->GetComponent<game::Follow>()->offset.z);
        }
        return !Notes().empty();
      },
      15.0));
  ASSERT_EQ(depths.size(), 11u);
  for (std::size_t i = 0; i < depths.size(); ++i) {
    EXPECT_NEAR(depths[i], -6.95f - 0.01f * static_cast<float>(i % 10), 1e-5f) << i;
  }
  EXPECT_EQ(dialog::slot(world), 1);
}

// ---- leaving the zone --------------------------------------------------------------------------

struct ExitCase : testing_support::NamedCase {
  // True ends the phrase as soon as the player leaves; false lets it play to its end.
  bool stopOnExit;
  // True finishes the whole conversation after the player has left: the Action runs and the zone
  // goes off. False keeps the remaining phrases for the next visit.
  bool skipOnExit;
  // Zero-based index of the phrase during which the player walks out.
  int leaveDuring;
  bool cloudStays;  // right after the player left
  // 2 means the third phrase is next. A finished conversation has 0 if its phrase was played out
  // and 3, the number of phrases, if it was cut.
  int curPhrase;    // once the phrase would have ended
  bool zoneOn;
  bool actionRan;
  // After a skip the conversation takes up the phrase the player walked out of, "Два" in both
  // cases, although curPhrase reads 0 in one and 3 in the other.
  const char* onReturn;  // the text of the next cloud when the player comes back, "" for none
};

class DialogExit : public DialogTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(DialogExit, LeavingDuringAPhraseStopsOrSkipsAsTheFlagsSay) {
  const ExitCase& c = GetParam();
  talk->stopOnExit = c.stopOnExit;
  talk->skipOnExit = c.skipOnExit;
  Step();
  PlayerTo(kInside);
  // The Russian list is the right one to compare with, because no manager sets another language
  // here.
  const std::string during = talk->rusPhrases[static_cast<std::size_t>(c.leaveDuring)];
  ASSERT_TRUE(StepUntil([&] { return Cloud() && CloudText() == during; }));
  Step(5);
  PlayerTo(kAway);
  Step(2);
  EXPECT_EQ(Cloud() != nullptr, c.cloudStays);
  // A full phrase length plus five frames, so even a phrase that was allowed to play on is over
  // before the lasting state is checked.
  Step(static_cast<int>(kPhraseSeconds / kDt) + 5);
  EXPECT_EQ(Cloud(), nullptr);
  EXPECT_EQ(talk->curPhrase, c.curPhrase);
  EXPECT_EQ(ZoneOn(), c.zoneOn);
  EXPECT_EQ(Notes().size(), c.actionRan ? 1u : 0u);

  // A designer's list may switch a finished conversation on again.
  talk->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  PlayerTo(kInside);
  Step(5);
  EXPECT_EQ(Cloud() ? CloudText() : "", c.onReturn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogExit,
    ::testing::Values(
        ExitCase{"PlaysOnAndGoesOnLater", false, false, 1, true, 2, true, false, "Три"},
        ExitCase{"StopsAndGoesOnLater", true, false, 1, false, 2, true, false, "Три"},
        ExitCase{"PlaysOnThenFinishes", false, true, 1, true, 0, false, true, "Два"},
        ExitCase{"StopsAndFinishesAndResumesLater", true, true, 1, false, 3, false, true, "Два"},
        // Cut short in its last phrase: no Action, and it stays finished.
        ExitCase{"StopsInTheLastPhraseWithoutAction", true, false, 2, false, 3, false, false, ""}),
    testing_support::CaseName{});

// Coming back during a phrase must neither restart it nor bring a second cloud, so the cloud has
// to be the same object. Once the phrase is over, the player who is standing in the zone gets the
// next one without having to enter again.
TEST_F(DialogTest, APlayerBackWhileTheCloudStaysStartsNothingUntilThePhraseEnds) {
  talk->stopOnExit = false;
  Step();
  Enter();
  GameObject* first = Cloud();
  PlayerTo(kAway);
  Step(5);
  PlayerTo(kInside);
  Step(5);
  EXPECT_EQ(Cloud(), first);
  EXPECT_EQ(talk->curPhrase, 0);
  ASSERT_TRUE(StepUntil([&] { return Cloud() && Cloud() != first; }));
  EXPECT_EQ(CloudText(), "Два");
}

// ---- no phrases, nobody to speak, silent clips ------------------------------------------------

TEST_F(DialogTest, WithoutPhrasesEveryEnterRunsTheActionAndNoCloudComes) {
  // With empty lists the Action runs on entering and the zone stays on, so the second visit runs
  // it again. A conversation that was spoken to its end switches the zone off instead.
  talk->rusPhrases.clear();
  talk->engPhrases.clear();
  Step();
  for (int visit = 0; visit < 2; ++visit) {
    PlayerTo(kInside);
    Step(3);
    PlayerTo(kAway);
    Step(3);
  }
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say done", "Say done"}));
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
  EXPECT_FALSE(world.log().Contains("error")) << world.log().recent().back();
}

// Nobody can speak the phrases, so it is a dialog without phrases.
TEST_F(DialogTest, WithoutPersonsItBehavesAsADialogWithoutPhrases) {
  // The phrases stay in place; just the speakers are removed.
  talk->persons.clear();
  Step();
  PlayerTo(kInside);
  Step(3);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"Say done"}));
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
  EXPECT_FALSE(world.log().Contains("error")) << world.log().recent().back();
}

// The last clip has length zero, so its phrase is over before a cloud for it can be seen. This end
// differs from the normal one: curPhrase stays at 3 instead of returning to 0 and the Action does
// not run, though the zone goes off all the same.
TEST_F(DialogTest, ASilentLastPhraseEndsAtOnceWithoutTheAction) {
  talk->rusSounds[2] = Clip("silent");
  Step();
  PlayerTo(kInside);
  const std::vector<std::string> texts = TextsUntil([&] { return talk->curPhrase == 3; });
  EXPECT_EQ(texts, (std::vector<std::string>{"Раз", "Два"}));
  Step(3);
  EXPECT_EQ(talk->curPhrase, 3);
  EXPECT_FALSE(ZoneOn());
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
}

// ---- operations ------------------------------------------------------------------------------

TEST_F(DialogTest, StopPhraseEndsThePhraseAndResetDialogGoesBackToTheFirst) {
  // The values are read right after each call with no step between, so both operations must take
  // effect at once. StopPhrase moves the index from 0 to 1, and ResetDialog puts it back.
  Step();
  Enter();
  testing_support::CallByName(*talk, "StopPhrase");
  EXPECT_EQ(talk->curPhrase, 1);
  EXPECT_EQ(Talking("Player"), 0.0f);
  testing_support::CallByName(*talk, "ResetDialog");
  EXPECT_EQ(talk->curPhrase, 0);
  // The renewed enter of the standing player starts the first phrase again.
  ASSERT_TRUE(StepUntil([&] { return Cloud() != nullptr; }));
  EXPECT_EQ(CloudText(), "Раз");
}

struct DestroyCase : testing_support::NamedCase {
  const char* op;
  bool objectGoes;
};

class DialogDestroy : public DialogTest, public ::testing::WithParamInterface<DestroyCase> {};

// The cloud, the object and the dialog are held through Ref, which turns false when its target is
// gone, whereas the plain talk pointer is not used after the call. The speaker must stop talking
// at once; the removal itself is checked one step later.
TEST_P(DialogDestroy, EndsTheConversationAndTakesAwayTheDialog) {
  Step();
  Enter();
  const engine::Ref<GameObject> cloud = Cloud()->ref();
  const engine::Ref<GameObject> object = talk->gameObject().ref();
  const engine::Ref<dialog> component = talk->ref<dialog>();
  testing_support::CallByName(*talk, GetParam().op);
  EXPECT_EQ(Talking("Player"), 0.0f);
  Step();
  EXPECT_FALSE(cloud);
  EXPECT_FALSE(component);
  EXPECT_EQ(static_cast<bool>(object), !GetParam().objectGoes);
  // Two phrase lengths leave time for the interrupted phrase to end and for another to follow, so
  // a conversation that was still running would show a cloud, an Action or an error.
  Step(static_cast<int>(2.0f * kPhraseSeconds / kDt));
  EXPECT_EQ(world.Find("Cloud(Clone)"), nullptr);
  EXPECT_TRUE(Notes().empty());
  EXPECT_FALSE(world.log().Contains("error")) << world.log().recent().back();
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogDestroy,
                         ::testing::Values(DestroyCase{"DestroyObject", "DestroyObject", true},
                                           DestroyCase{"DestroyComponent", "DestroyComponent",
                                                       false}),
                         testing_support::CaseName{});

// ---- with a translator that asks the local server ---------------------------------------------

const std::vector<std::string> kOtherCodes = {"it", "es", "fr", "de", "zh-TW", "zh-CN", "pt",
                                              "ja", "ko", "pl", "nl", "sv",    "tr",    "cs"};

// What one cloud showed and which clip its speaker was given.
struct Spoken {
  std::string text;
  std::string voice;
  // EXPECT_EQ on the vectors needs this comparison.
  bool operator==(const Spoken&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Spoken. A failed comparison then prints the text and the clip.
void PrintTo(const Spoken& s, std::ostream* os) {
  *os << '"' << s.text << "\" in " << s.voice;
}

// The server's base stands first, so it is built before the world and destroyed after it, and a
// translator in the world can rely on the server for its whole life.
class DialogTranslatedTest : public testing_support::WithTranslationServer, public DialogTest {
 protected:
  // The base's SetUp must come first because it loads the scene that the manager and the
  // translator are added to. The placeholder has 35 characters, more than the scene's limit of 20
  // and fewer than 40.
  void SetUp() override {
    DialogTest::SetUp();
    manager = &testing_support::AddGameManager(world);
    // Wide enough that the placeholder stands on one line.
    talk->maxStrLen = 40;
    testing_support::StartTranslator(world, server);
  }

  game::Translator& Translator() { return *game::Translator::instance(world).get(); }
  // Each cloud until the conversation has run to its end.
  std::vector<Spoken> Conversation() {
    // Remembers how many notes there are already, so it waits for one more and can be called again
    // for a replay. The size of spoken before the push is the index of the phrase, and its
    // remainder by 2 picks the speaker; this holds only if the conversation starts with the first
    // phrase.
    const std::size_t before = Notes().size();
    std::vector<Spoken> spoken;
    const GameObject* last = nullptr;
    StepUntil([&] {
      if (Cloud() && Cloud() != last) {
        last = Cloud();
        const auto* voice = talk->persons[spoken.size() % 2]->GetComponent<engine::AudioSource>();
        spoken.push_back({CloudText(), voice->clip.name});
      }
      return Notes().size() > before;
    });
    return spoken;
  }
  // Writes a request as target language and text, such as "it:One", in the order the server
  // received them.
  std::vector<std::string> Asked() const {
    std::vector<std::string> out;
    for (const ReceivedRequest& r : server.received()) {
      out.push_back(r.params.at("tl") + ":" + r.params.at("q"));
    }
    return out;
  }

  game::GameManager* manager = nullptr;
};

// Each phrase of the first run sends its request and shows the placeholder, while the English
// clips play because Italian has none of its own. The player never leaves, so switching the zone
// on is enough to start the replay. That run takes the stored answers, and the server has still
// seen just three requests.
TEST_F(DialogTranslatedTest, InItalianTheFirstRunWaitsForTheTranslationsAndAReplayShowsThem) {
  manager->data.language = Language::IT;
  PlayerTo(kInside);
  constexpr const char* kWait = "Your request not in base, try later";
  EXPECT_EQ(Conversation(), (std::vector<Spoken>{{kWait, "e0"}, {kWait, "e1"}, {kWait, "e2"}}));
  for (const char* phrase : {"One", "Two", "Three"}) {
    ASSERT_TRUE(testing_support::WaitForTranslation(world, phrase, "it")) << phrase;
  }

  // A designer's list switches the finished conversation on again.
  talk->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(Conversation(),
            (std::vector<Spoken>{{"it:One", "e0"}, {"it:Two", "e1"}, {"it:Three", "e2"}}));
  EXPECT_EQ(Asked(), (std::vector<std::string>{"it:One", "it:Two", "it:Three"}));
  EXPECT_FALSE(Translator().error);
}

// An English phrase is shown at once and stored under its own key with the code en. The other
// fourteen languages are then requested in the order of kOtherCodes, and a request goes out only
// when no other is open.
TEST_F(DialogTranslatedTest, InEnglishThePhraseIsStoredAndItsOtherLanguagesAreAskedOneByOne) {
  manager->data.language = Language::EN;
  Enter();
  EXPECT_EQ(CloudText(), "One");
  EXPECT_EQ(world.Find("Player")->GetComponent<engine::AudioSource>()->clip.name, "e0");
  EXPECT_EQ(Translator().library.at(testing_support::TranslationKey("One", "en")), "One");
  // Leaving ends the phrase, so no other phrase asks for anything.
  PlayerTo(kAway);
  for (const std::string& code : kOtherCodes) {
    ASSERT_TRUE(testing_support::WaitForTranslation(world, "One", code)) << code;
  }

  std::vector<std::string> expected;
  for (const std::string& code : kOtherCodes) expected.push_back(code + ":One");
  EXPECT_EQ(Asked(), expected);
  EXPECT_EQ(server.mostAtOnce(), 1);
  EXPECT_TRUE(world.log().Contains("One... is translating (14/14)"));
}

// Two dialogs of a level, the second on an object that is switched off, asked for through the
// sound system as the level's event lists do.
TEST_F(DialogTranslatedTest, TranslateLevelThroughTheSoundSystemAsksForEveryDialogInOrder) {
  // The scene is changed as JSON before loading. The indices rely on the order in kScene, where
  // the fourth object is Talk and its second component the dialog; the ASSERT on the name guards
  // the first of these.
  nlohmann::json scene = nlohmann::json::parse(kScene);
  nlohmann::json& objects = scene["objects"];
  nlohmann::json& talkFields = objects[3]["components"][1]["fields"];
  ASSERT_EQ(objects[3]["name"], "Talk");
  talkFields["rusPhrases"] = {"Раз"};
  talkFields["engPhrases"] = {"One"};
  // A full copy, made after Talk has got its new phrases, so Porch shares the other settings and
  // its own changes do not reach Talk.
  nlohmann::json porch = objects[3];
  porch["name"] = "Porch";
  porch["active"] = false;
  porch["components"][1]["fields"]["rusPhrases"] = {"Пока"};
  porch["components"][1]["fields"]["engPhrases"] = {"Bye"};
  objects.push_back(porch);
  objects.push_back(
      {{"name", "Sound"},
       {"components", {{{"type", "AudioSystem"}, {"fields", {{"mixer", "GameMixer"}}}}}}});
  // Takes the place of the scene from SetUp: the count logged below is 2, Talk and Porch, with no
  // third dialog left over. From here on talk is not used.
  ASSERT_EQ(world.LoadSceneText("Level", scene.dump(), "Level.json"), std::nullopt);
  world.Frame(kDt);

  testing_support::CallByName(*world.Find("Sound")->GetComponent<game::AudioSystem>(),
                              "TranslateLevel");
  EXPECT_TRUE(world.log().Contains("Найдено 2 диалогов"));
  // Bye in Czech is the last of the requests, so when its answer is in, all the others have been
  // made.
  ASSERT_TRUE(testing_support::WaitForTranslation(world, "Bye", "cs"));

  // The language is the outer loop and the phrase the inner one: it:One, it:Bye, es:One and so on,
  // 14 x 2 = 28 requests. The English phrases are the ones sent, not the Russian.
  std::vector<std::string> expected;
  for (const std::string& code : kOtherCodes) {
    expected.push_back(code + ":One");
    expected.push_back(code + ":Bye");
  }
  EXPECT_EQ(Asked(), expected);
  EXPECT_EQ(server.mostAtOnce(), 1);
  // Each progress line is written when its answer is in, so they come in order.
  const auto& log = world.log().recent();
  auto previous = log.begin();
  // Each search starts at the line found before it, so a progress line that was written too early
  // is not found and fails the test.
  for (int k = 1; k <= 28; ++k) {
    const auto line = std::find(previous, log.end(), fmt::format("Translating... ({}/28)", k));
    ASSERT_NE(line, log.end()) << "line " << k << " missing or out of order";
    previous = line;
  }
}

}  // namespace
