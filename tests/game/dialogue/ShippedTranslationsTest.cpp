/*
 * Runs the game's translator without a translation service, so that translations can come just
 * from two cache files: the one shipped with the content and the player's own in the app folder. A
 * test prepares the player's file if it needs one, names the shipped file through Start, then asks
 * Translator::Translate for texts. The checks cover agreement with the language tables, the
 * player's entry winning over the shipped one, and shipped files that are damaged or absent.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Utf16.h"
#include "game/core/GameManager.h"
#include "game/dialogue/Translator.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

using game::Language;
using game::Translator;

const std::filesystem::path kContent = GUTRUN_CONTENT_DIR;

// The cache key is the hash of the text with the language code joined on, so "Play" in Italian
// hashes "Playit".
std::int32_t Key(const std::string& text, const std::string& code) {
  return Translator::TextHash(*engine::ToUtf16(text + code, nullptr));
}

// The translation table a language's shipped texts are built from.
nlohmann::json Table(const std::string& code) {
  // The tables sit beside the content folder, not in it. Without the file the parser gets no input
  // and throws, which fails the test.
  std::ifstream in(kContent.parent_path() / "tools/translations" / (code + ".json"));
  return nlohmann::json::parse(in);
}

class ShippedTranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir / "data", dir / "app");
  }
  // A translator with no service, reading the shipped file at `shipped`.
  Translator& Start(const std::filesystem::path& shipped) {
    // The path goes into the world's settings before the translator exists; the one frame
    // afterwards lets the component start and load its caches.
    Translator::settings(world).shippedCache = shipped.string();
    auto* t = world.CreateObject("Translator")->AddComponent<Translator>();
    world.Frame(0.02f);
    return *t;
  }
  void WritePlayerCache(const std::string& bytes) {
    std::filesystem::create_directories(dir / "app");
    testing_support::WriteBytes(dir / "app/Locale.poop", bytes);
  }

  testing_support::TempDir dir;
  engine::World world;
};

struct LanguageCase : testing_support::NamedCase {
  Language language;
};

class ShippedTextInEveryLanguageTest : public ShippedTranslationsTest,
                                       public ::testing::WithParamInterface<LanguageCase> {};

// The content's own file, read by the game, gives what the language's table says: the tool and
// the game agree on the keys.
TEST_P(ShippedTextInEveryLanguageTest, IsShownWithNoServiceAndAnEmptyPlayerCache) {
  const Language language = GetParam().language;
  Translator& t = Start(kContent / "locale/Locale.poop");
  // Stays empty although the shipped file has been loaded: shipped texts are kept apart from the
  // library.
  ASSERT_TRUE(t.library.empty());
  const nlohmann::json table = Table(game::GameManager::GetLocale(language));
  for (const std::string english : {"Play", "Find a toilet. Fast.", "Granny! Are you in there?"}) {
    const std::string expected = table.at(english).get<std::string>();
    // A missing translation falls back to English, so a table that repeated the English text would
    // let the next check pass with nothing loaded.
    EXPECT_NE(expected, english);
    EXPECT_EQ(Translator::Translate(world, english, language), expected) << english;
  }
  EXPECT_FALSE(t.error);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ShippedTextInEveryLanguageTest,
    ::testing::Values(LanguageCase{"Italian", Language::IT}, LanguageCase{"Spanish", Language::ES},
                      LanguageCase{"French", Language::FR}, LanguageCase{"German", Language::DE},
                      LanguageCase{"ChineseTraditional", Language::ZH_TW},
                      LanguageCase{"ChineseSimplified", Language::ZH_CN},
                      LanguageCase{"Portuguese", Language::PT},
                      LanguageCase{"Japanese", Language::JA}, LanguageCase{"Korean", Language::KO},
                      LanguageCase{"Polish", Language::PL}, LanguageCase{"Dutch", Language::NL},
                      LanguageCase{"Swedish", Language::SV}, LanguageCase{"Turkish", Language::TR},
                      LanguageCase{"Czech", Language::CS}),
    testing_support::CaseName());

TEST_F(ShippedTranslationsTest, ThePlayersOwnEntryWinsAndTheShippedOnesAreNotSavedIntoIt) {
  // The value is a list of UTF-16 units: 71,105,111,99,97,33 spells "Gioca!". A doubled brace is
  // how fmt writes a single one.
  WritePlayerCache(fmt::format(R"({{"items":[{{"key":{},"value":[71,105,111,99,97,33]}}]}})",
                               Key("Play", "it")));
  Start(kContent / "locale/Locale.poop");
  EXPECT_EQ(Translator::Translate(world, "Play", Language::IT), "Gioca!");
  EXPECT_EQ(Translator::Translate(world, "Play", Language::DE), "Spielen");
  // Quitting saves the player's cache. One item is left in it: "Gioca!" stays, while "Spielen",
  // though shown, is not copied in.
  world.Quit();
  const auto saved = nlohmann::json::parse(testing_support::ReadBytes(dir / "app/Locale.poop"));
  EXPECT_EQ(saved.at("items").size(), 1u);
}

struct DamagedCase : testing_support::NamedCase {
  // Contents of the shipped file; when empty, no file is written at all, which is how the missing
  // file is tested.
  std::string bytes;
  std::string why;
};

class DamagedShippedFileTest : public ShippedTranslationsTest,
                               public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedShippedFileTest, IsRefusedWithALogLineAndTheGameGoesOn) {
  WritePlayerCache(
      fmt::format(R"({{"items":[{{"key":{},"value":[67,105,97,111]}}]}})", Key("Hi", "it")));
  const std::filesystem::path shipped = dir / "content/Locale.poop";
  std::filesystem::create_directories(shipped.parent_path());
  if (!GetParam().bytes.empty()) testing_support::WriteBytes(shipped, GetParam().bytes);
  Translator& t = Start(shipped);
  EXPECT_TRUE(world.log().Contains(fmt::format("the shipped translations {} cannot be read: {}",
                                               shipped.string(), GetParam().why)));
  // "Ciao" is the player's entry, which still loads beside a refused shipped file. "Play" is in
  // neither cache and so comes back in English.
  EXPECT_EQ(Translator::Translate(world, "Hi", Language::IT), "Ciao");
  EXPECT_EQ(Translator::Translate(world, "Play", Language::IT), "Play");
  EXPECT_EQ(Translator::instance(world).get(), &t);
  // The content is left as it was: it is not the player's to move aside.
  if (!GetParam().bytes.empty()) {
    EXPECT_EQ(testing_support::ReadBytes(shipped), GetParam().bytes);
  }
}

// 55357 is 0xD83D, the first half of a surrogate pair with no second half after it. Items count
// from zero, so the second use of key 7 is reported as item 1.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedShippedFileTest,
    ::testing::Values(
        DamagedCase{"Missing", "", "cannot open"},
        DamagedCase{"CutShort", "{\"items\":[{\"key\"", "not JSON"},
        DamagedCase{"WrongShape", "[1,2,3]", "no \"items\" list"},
        DamagedCase{"LoneSurrogate", R"({"items":[{"key":1,"value":[55357]}]})", "item 0"},
        DamagedCase{"KeyTwice", R"({"items":[{"key":7,"value":[97]},{"key":7,"value":[98]}]})",
                    "item 1: key 7 appears twice"}),
    testing_support::CaseName());

}  // namespace
