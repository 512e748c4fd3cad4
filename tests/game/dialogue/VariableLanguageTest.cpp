/*
 * Runs a VariableLanguage component on a switched-off element, Label, in a scene that also holds a
 * GameManager, and checks what the element holds once it is enabled. Load builds the scene from
 * JSON and runs a frame, Show writes the language into the manager's record and enables the
 * element, and Reopen switches it off and on. The choice is made on enabling, so a test must
 * change the record first and reopen afterwards. The dataType setting picks the kind: 0 Image, 1
 * Text, 2 a record field shown as text, 3 AudioSource. Later suites add a translator with a local
 * server, and settings that loading refuses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/dialogue/VariableLanguage.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/LocalTranslator.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::Language;
using game::VariableLanguage;
using nlohmann::json;

namespace {

using testing_support::kDt;

// Every language written by hand, each text naming its language over two lines.
json SixteenTexts() {
  // The doubled backslash in the source puts two characters into the setting, a backslash and an
  // n, not a line break. The component has to turn the pair into a real break, which is why the
  // expected texts further down have a single backslash.
  return {{"dataType", 1},        {"strRus", "ru\\nдва"}, {"strEng", "en\\ntwo"},
          {"strIt", "it\\ndue"},  {"strEs", "es\\ndos"},  {"strFr", "fr\\ndeux"},
          {"strDe", "de\\nzwei"}, {"strZh_TW", "zh-TW"},  {"strZh_CN", "zh-CN"},
          {"strPt", "pt\\ndois"}, {"strJa", "ja"},        {"strKo", "ko"},
          {"strPl", "pl\\ndwa"},  {"strNl", "nl\\ntwee"}, {"strSv", "sv\\ntvå"},
          {"strTr", "tr\\niki"},  {"strCs", "cs\\ndva"}};
}

// Only Russian and English; the other languages come from the translator.
json TwoTexts() {
  return {{"dataType", 1}, {"strRus", "Туалет\\nздесь"}, {"strEng", "Toilet\\nhere"}};
}

// A manager that has started (so the record is there) and one element, switched off as a panel
// keeps it until it is opened.
class VariableLanguageTest : public ::testing::Test {
 protected:
  // Types, sprites and clips go in here, before Load reads a scene that refers to them by name.
  // Both data folders point into the temporary directory, so what a test keeps there is apart from
  // other runs.
  void SetUp() override {
    testing_support::RegisterTestTypes();
    testing_support::UseContent(world);
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    for (const char* name : {"sign_ru", "sign_en"}) {
      world.assets().Add<engine::Sprite>(name,
                                         std::make_shared<engine::Sprite>(engine::Sprite{name}));
    }
    testing_support::AddClip(world, "voice_ru", 0.5f);
    testing_support::AddClip(world, "voice_en", 0.5f);
  }

  // Gives back the loader's error, or nullopt on success. On an error it returns before label is
  // set and before a frame runs, so Label, Show and the two readers may be used only after a
  // successful load. The element type is a parameter so that a setting can also be paired with an
  // element that does not fit it.
  std::optional<std::string> Load(const json& settings, const char* element = "Text") {
    const json scene = {
        {"objects",
         {{{"name", "GameManager"},
           {"components", {{{"type", "GameManager"}, {"fields", {{"mixer", "GameMixer"}}}}}}},
          {{"name", "Label"},
           {"active", false},
           {"components",
            {{{"type", element}}, {{"type", "VariableLanguage"}, {"fields", settings}}}}}}}};
    auto error = world.LoadSceneText("Menu", scene.dump(), "Menu.json");
    if (error) return error;
    for (const auto& root : world.roots()) {
      if (root->name() == "Label") label = root.get();
    }
    world.Frame(kDt);
    return std::nullopt;
  }

  game::GameManager::Data& Record() { return game::GameManager::Get(world).data; }
  engine::GameObject& Label() { return *label; }
  // The language has to be in the record before SetActive, because enabling is what makes the
  // component read it.
  void Show(Language language) {
    Record().language = language;
    Label().SetActive(true);
    world.Frame(kDt);
  }
  // The frame between the two calls lets the world run once with the element off, so the second
  // SetActive is a fresh enabling.
  void Reopen() {
    Label().SetActive(false);
    world.Frame(kDt);
    Label().SetActive(true);
    world.Frame(kDt);
  }
  // Needs a Label loaded with a Text; Sprite below needs one with an Image. Neither checks for a
  // missing component.
  std::string Text() { return Label().GetComponent<engine::Text>()->text; }
  std::string Sprite() { return Label().GetComponent<engine::Image>()->sprite.name; }

  // Declared before world, so the directory is destroyed after the world that has its folders in
  // it.
  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* label = nullptr;
};

struct TextCase : testing_support::NamedCase {
  // True loads SixteenTexts, where each language has its own text; false loads TwoTexts.
  bool sixteen;
  Language language;
  std::string shown;
};

class VariableLanguageTextTest : public VariableLanguageTest,
                                 public ::testing::WithParamInterface<TextCase> {};

TEST_P(VariableLanguageTextTest, ShowsTheTextOfTheLanguageWithItsLineBreaks) {
  const TextCase& c = GetParam();
  ASSERT_EQ(Load(c.sixteen ? SixteenTexts() : TwoTexts()), std::nullopt);
  Show(c.language);
  EXPECT_EQ(Text(), c.shown);
}

// Without a translator in the world, a translation gives its English input back: a text in
// English where another language was asked for is the one that went through it.
INSTANTIATE_TEST_SUITE_P(
    Texts, VariableLanguageTextTest,
    ::testing::Values(
        TextCase{"TwoTextsInEnglish", false, Language::EN, "Toilet\nhere"},
        TextCase{"TwoTextsInRussian", false, Language::RU, "Туалет\nздесь"},
        TextCase{"TwoTextsInPolishGoThroughTheTranslator", false, Language::PL, "Toilet\nhere"},
        TextCase{"TwoTextsInJapaneseGoThroughTheTranslator", false, Language::JA, "Toilet\nhere"},
        TextCase{"SixteenTextsInEnglish", true, Language::EN, "en\ntwo"},
        TextCase{"SixteenTextsInRussian", true, Language::RU, "ru\nдва"},
        TextCase{"SixteenTextsInItalian", true, Language::IT, "it\ndue"},
        TextCase{"SixteenTextsInPolishNeedNoTranslator", true, Language::PL, "pl\ndwa"},
        TextCase{"SixteenTextsInTaiwanChinese", true, Language::ZH_TW, "zh-TW"},
        TextCase{"SixteenTextsInCzech", true, Language::CS, "cs\ndva"}),
    testing_support::CaseName{});

// The setting's characters are a, backslash, n, b, backslash, t, c, two backslashes, n, d,
// backslash. The first pair becomes a break. Backslash and t stay as they are, and so does the
// last backslash, which has nothing after it.
TEST_F(VariableLanguageTest, OnlyABackslashFollowedByNBreaksTheLine) {
  ASSERT_EQ(Load({{"dataType", 1}, {"strRus", "-"}, {"strEng", "a\\nb\\tc\\\\nd\\"}}),
            std::nullopt);
  Show(Language::EN);
  // The second backslash of a doubled pair is the one followed by n.
  EXPECT_EQ(Text(), "a\nb\\tc\\\nd\\");
}

struct SpriteCase : testing_support::NamedCase {
  Language language;
  std::string shown;
};

class VariableLanguageImageTest : public VariableLanguageTest,
                                  public ::testing::WithParamInterface<SpriteCase> {};

// There are just two pictures, so German stands for the languages without one of their own and
// gets the eng one.
TEST_P(VariableLanguageImageTest, ShowsTheRussianPictureOnlyInRussian) {
  ASSERT_EQ(Load({{"dataType", 0}, {"rus", "sign_ru"}, {"eng", "sign_en"}}, "Image"), std::nullopt);
  Show(GetParam().language);
  EXPECT_EQ(Sprite(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Pictures, VariableLanguageImageTest,
                         ::testing::Values(SpriteCase{"Russian", Language::RU, "sign_ru"},
                                           SpriteCase{"English", Language::EN, "sign_en"},
                                           SpriteCase{"German", Language::DE, "sign_en"}),
                         testing_support::CaseName{});

TEST_F(VariableLanguageTest, SoundIsChosenByLanguageButNotPlayed) {
  ASSERT_EQ(
      Load({{"dataType", 3}, {"rusSound", "voice_ru"}, {"engSound", "voice_en"}}, "AudioSource"),
      std::nullopt);
  Show(Language::RU);
  auto* source = Label().GetComponent<engine::AudioSource>();
  EXPECT_EQ(source->clip.name, "voice_ru");
  EXPECT_FALSE(source->isPlaying());

  // French has no clip setting, so it falls to engSound. The source pointer stays usable because
  // reopening keeps the same object.
  Record().language = Language::FR;
  Reopen();
  EXPECT_EQ(source->clip.name, "voice_en");
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(VariableLanguageTest, IntShowsTheNamedRecordFieldZeroBeforeAnyPlay) {
  ASSERT_EQ(Load({{"dataType", 2}, {"category", "firstScore"}}), std::nullopt);
  // The question mark is put there so that the 0 checked below must have been written by the
  // component and cannot be a text that was left alone.
  Label().GetComponent<engine::Text>()->text = "?";
  Show(Language::EN);
  EXPECT_EQ(Text(), "0");

  Record().firstScore = 52369;
  Reopen();
  EXPECT_EQ(Text(), "52369");
}

TEST_F(VariableLanguageTest, ALanguageChangeShowsOnlyAfterTheElementIsEnabledAgain) {
  ASSERT_EQ(Load(TwoTexts()), std::nullopt);
  Show(Language::EN);
  Record().language = Language::RU;
  // Ten frames with the element enabled leave the old text standing, so the language is not polled
  // while the element is shown.
  testing_support::Step(world, 10, kDt);
  EXPECT_EQ(Text(), "Toilet\nhere");

  Reopen();
  EXPECT_EQ(Text(), "Туалет\nздесь");
}

// ---- with a translator that asks the local server ------------------------------------------

class VariableLanguageTranslatedTest : public testing_support::WithTranslationServer,
                                       public VariableLanguageTest {
 protected:
  // Usable only after StartTranslator, since the instance is dereferenced without a check.
  game::Translator& Translator() { return *game::Translator::instance(world).get(); }
};

// The first enabling sends the request and shows the placeholder at once. The answer is kept under
// the English text and the language code, and the next enabling finds it there, so the server
// still counts one request. The text sent already has its real line break, as the q parameter
// shows.
TEST_F(VariableLanguageTranslatedTest, TwoTextsInPolishShowThePlaceholderThenTheTranslation) {
  ASSERT_EQ(Load(TwoTexts()), std::nullopt);
  testing_support::StartTranslator(world, server);
  Show(Language::PL);
  EXPECT_EQ(Text(), "Your request not in base, try later");
  ASSERT_TRUE(testing_support::WaitForTranslation(world, "Toilet\nhere", "pl"));
  // The answer shows only when the element is enabled again.
  EXPECT_EQ(Text(), "Your request not in base, try later");

  Reopen();
  EXPECT_EQ(Text(), "pl:Toilet\nhere");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].params.at("tl"), "pl");
  EXPECT_EQ(server.received()[0].params.at("q"), "Toilet\nhere");
}

struct HandWrittenCase : testing_support::NamedCase {
  Language language;
  std::string shown;
};

class VariableLanguageHandWrittenTest : public VariableLanguageTranslatedTest,
                                        public ::testing::WithParamInterface<HandWrittenCase> {};

// Even English would leave its trace: the translator stores it and asks for the other fourteen.
TEST_P(VariableLanguageHandWrittenTest, SixteenTextsNeverCallTheTranslation) {
  ASSERT_EQ(Load(SixteenTexts()), std::nullopt);
  testing_support::StartTranslator(world, server);
  Show(GetParam().language);
  // Both a first and a repeated enabling have happened before the checks. These look for the three
  // marks a translation could leave: a stored text, one still under way, and a request at the
  // server.
  Reopen();
  EXPECT_EQ(Text(), GetParam().shown);
  EXPECT_TRUE(Translator().library.empty());
  EXPECT_FALSE(Translator().translatingNow);
  EXPECT_TRUE(server.received().empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, VariableLanguageHandWrittenTest,
                         ::testing::Values(HandWrittenCase{"Polish", Language::PL, "pl\ndwa"},
                                           HandWrittenCase{"English", Language::EN, "en\ntwo"},
                                           HandWrittenCase{"Japanese", Language::JA, "ja"}),
                         testing_support::CaseName{});

struct BadCase : testing_support::NamedCase {
  json settings;
  const char* element;
  // A fragment that must occur somewhere in the message, not the whole message.
  std::string error;
};

class VariableLanguageSettingsTest : public VariableLanguageTest,
                                     public ::testing::WithParamInterface<BadCase> {};

// The start of the message is the same for all cases: the file name given to LoadSceneText, the
// object and the component. Field names are matched by case, so firstscore is not firstScore, and
// a field that exists is still refused when it is not a 32-bit integer. With kinds 0 to 3 in use,
// 4 is the first value out of range.
TEST_P(VariableLanguageSettingsTest, AreRefusedAtSceneLoadNamingTheObject) {
  const auto error = Load(GetParam().settings, GetParam().element);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Menu.json: object 'Label': component 'VariableLanguage'"),
            std::string::npos)
      << *error;
  EXPECT_NE(error->find(GetParam().error), std::string::npos) << *error;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, VariableLanguageSettingsTest,
    ::testing::Values(
        BadCase{"IntOfNoField",
                {{"dataType", 2}, {"category", "firstscore"}},
                "Text",
                "category: the record has no field 'firstscore'"},
        BadCase{"IntOfAFloatField",
                {{"dataType", 2}, {"category", "firstTime"}},
                "Text",
                "category: field 'firstTime' holds a float, not a 32-bit integer"},
        BadCase{"IntOfTheLanguage",
                {{"dataType", 2}, {"category", "language"}},
                "Text",
                "holds a Language, not a 32-bit integer"},
        BadCase{"TextWithoutAText", TwoTexts(), "Image", "the element has no Text to localise"},
        BadCase{"ImageWithoutAnImage", {{"dataType", 0}}, "Text", "has no Image to localise"},
        BadCase{"SoundWithoutASource", {{"dataType", 3}}, "Text", "has no AudioSource to localise"},
        BadCase{"KindOutOfRange", {{"dataType", 4}}, "Text", "dataType"}),
    testing_support::CaseName{});

}  // namespace
