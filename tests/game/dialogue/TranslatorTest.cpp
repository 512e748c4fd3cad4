/*
 * Tests the translator from the text hash up to whole scenes, mainly against a local HTTPS server
 * that echoes a phrase with its language code in front. With a service, a text not yet cached gets
 * an empty library entry and a queued request; stepping the world brings the answer, which fills
 * the entry, or a failure, which removes it. Many tests therefore call Start, then Translate, then
 * WaitForAnswer, and look at the library, the log and the requests received. Others prepare or
 * read Locale.poop, which is loaded when the translator starts and written by SaveData or on
 * quitting.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Utf16.h"
#include "engine/services/Http.h"
#include "game/dialogue/Translator.h"
#include "game/dialogue/dialog.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

namespace {

using namespace std::chrono_literals;
using game::Language;
using game::Translator;
using testing_support::LocalHttpsServer;
using testing_support::ReceivedRequest;
using testing_support::ServerAnswer;

// The order matters: entry i belongs to the Language value i + 2, so "it" is 2 and "cs" is 15, and
// the tests expect requests in this same order.
const std::vector<std::string> kOtherCodes = {"it", "es", "fr", "de", "zh-TW", "zh-CN", "pt",
                                              "ja", "ko", "pl", "nl", "sv",    "tr",    "cs"};

// Text and code are joined before hashing, so "Hello" in Italian is looked up as the hash of
// "Helloit".
std::int32_t Key(const std::string& text, const std::string& code) {
  return Translator::TextHash(*engine::ToUtf16(text + code, nullptr));
}

void AddDialog(engine::GameObject& object, const std::vector<std::string>& phrases) {
  object.AddComponent<game::dialog>()->engPhrases.assign(phrases.begin(), phrases.end());
}

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir / "data", dir / "app");
    // The HTTP service is given the local server's certificate file so that an https connection to
    // it can be verified.
    world.Service<engine::Http>().caFile = server.caFile().string();
  }

  // The address is set before the first frame, in which the translator starts and becomes the
  // world's instance. Translate works through that instance, so a test that skips Start gets its
  // input back.
  Translator& Start(const std::string& base) {
    auto* t = world.CreateObject("Translator")->AddComponent<Translator>();
    t->baseAddress = base;
    world.Frame(0.02f);
    EXPECT_EQ(Translator::instance(world).get(), t);
    return *t;
  }
  Translator& Start() { return Start(server.baseAddress()); }

  std::string Translate(const std::string& text, Language lang, std::string_view message = {}) {
    return Translator::Translate(world, text, lang, message);
  }
  // True for a pending entry as well, whose text is still empty.
  bool Has(const Translator& t, const std::string& text, const std::string& code) const {
    return t.library.contains(Key(text, code));
  }
  // The request for the text has been answered, either way.
  void WaitForAnswer(const Translator& t, const std::string& text, const std::string& code) {
    // A missing entry means the request failed, an empty one that it is still waiting, and a
    // filled one that the answer is in. Ask for the text first: with no entry yet, the condition
    // already holds and nothing is waited for.
    testing_support::StepUntilInRealTime(
        world, [&] { return !Has(t, text, code) || !t.library.at(Key(text, code)).empty(); }, 10s);
  }
  std::vector<std::string> Asked(const std::string& param) const {
    std::vector<std::string> out;
    for (const ReceivedRequest& r : server.received()) out.push_back(r.params.at(param));
    return out;
  }
  // Matches a whole line. A line that is not there gives the size of the list, one past the last
  // real position.
  std::size_t LogIndex(std::string_view line) {
    const auto& recent = world.log().recent();
    return static_cast<std::size_t>(std::find(recent.begin(), recent.end(), line) - recent.begin());
  }

  testing_support::TempDir dir;
  // Read through `this` on each request, so a test can replace it after the server is built. It is
  // declared before the server, which uses it, and so outlives it.
  std::function<ServerAnswer(const ReceivedRequest&)> answer = testing_support::EchoTranslation;
  LocalHttpsServer server{[this](const ReceivedRequest& r) { return answer(r); }};
  // Declared last and so destroyed first, while the server and the folders it uses are still
  // there.
  engine::World world;
};

// ---- the text hash -----------------------------------------------------------------------

struct HashCase : testing_support::NamedCase {
  std::u16string units;
  std::int32_t hash;
};

class TextHashTest : public ::testing::TestWithParam<HashCase> {};

// The values are pinned because cache files store these hashes as keys: a changed hash would no
// longer find the texts in existing files.
TEST_P(TextHashTest, GivesTheKnownValue) {
  EXPECT_EQ(Translator::TextHash(GetParam().units), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextHashTest,
                         ::testing::Values(HashCase{"Empty", u"", 371857150},
                                           HashCase{"Abc", u"abc", 1099313834}),
                         testing_support::CaseName());

TEST(TextHashRulesTest, AZeroUnitEndsTheTextOnEitherSideOfAPair) {
  // The explicit length 5 keeps the units after the zero, which a plain literal would drop. The
  // zero is at index 2 here, where a pair begins, and at index 3 in the next line, where one ends.
  EXPECT_EQ(Translator::TextHash(std::u16string(u"ab\0cd", 5)), Translator::TextHash(u"ab"));
  EXPECT_EQ(Translator::TextHash(std::u16string(u"abc\0d", 5)), Translator::TextHash(u"abc"));
  EXPECT_NE(Translator::TextHash(u"abcd"), Translator::TextHash(u"abc"));
}

TEST(TextHashRulesTest, TheSameTextHasAKeyPerLanguage) {
  std::vector<std::int32_t> keys;
  for (const std::string& code : kOtherCodes) keys.push_back(Key("Hello", code));
  keys.push_back(Key("Hello", "en"));
  std::sort(keys.begin(), keys.end());
  // Fifteen keys are compared. Sorting puts equal ones side by side, so finding no equal
  // neighbours means that no two languages share a key for this text.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

// ---- translating -------------------------------------------------------------------------

TEST_F(TranslatorTest, AFirstRequestGivesThePlaceholderThenNothingThenTheTranslation) {
  Translator& t = Start();
  // The first call makes the empty entry and sends the request; the second finds that entry and
  // shows nothing rather than the placeholder.
  EXPECT_EQ(Translate("Hello", Language::IT), "Your request not in base, try later");
  EXPECT_EQ(Translate("Hello", Language::IT), "");
  WaitForAnswer(t, "Hello", "it");
  EXPECT_EQ(Translate("Hello", Language::IT), "it:Hello");
  // Three calls for the same text made a single request: a pending or filled entry is not asked
  // for again.
  ASSERT_EQ(server.received().size(), 1u);
  const ReceivedRequest asked = server.received()[0];
  EXPECT_EQ(asked.path, "/translate_a/single");
  const std::map<std::string, std::string> query = {
      {"client", "gtx"}, {"sl", "en"}, {"tl", "it"}, {"dt", "t"}, {"q", "Hello"}};
  EXPECT_EQ(asked.params, query);
  EXPECT_FALSE(t.translatingNow);
  EXPECT_FALSE(t.error);
}

// Escaped as a whole address, "&", "#", "+" and "=" would cut or change the query.
TEST_F(TranslatorTest, APhraseWithQueryCharactersArrivesWhole) {
  Translator& t = Start();
  const std::string phrase = "Fish & chips #1 + 2 = 3?\n\"Ünter\" 100%";
  Translate(phrase, Language::ZH_TW);
  WaitForAnswer(t, phrase, "zh-TW");
  EXPECT_EQ(Asked("q"), std::vector<std::string>{phrase});
  EXPECT_EQ(Translate(phrase, Language::ZH_TW), "zh-TW:" + phrase);
}

TEST_F(TranslatorTest, RequestsGoOneAtATimeAndAllGetAnswered) {
  Translator& t = Start();
  const std::vector<std::string> texts = {"one", "two", "three", "four"};
  for (const std::string& text : texts) Translate(text, Language::DE);
  // The four texts were queued with no frame between them, and the first request is already under
  // way when the loop ends.
  EXPECT_TRUE(t.translatingNow);
  for (const std::string& text : texts) WaitForAnswer(t, text, "de");
  EXPECT_EQ(server.mostAtOnce(), 1);
  EXPECT_EQ(Asked("q"), texts);
  for (const std::string& text : texts) EXPECT_EQ(Translate(text, Language::DE), "de:" + text);
}

// Without a service, an English phrase shown again (a conversation played a second time) takes
// no new memory: the cache entry, the key and the text shown are all used again.
TEST_F(TranslatorTest, AnEnglishPhraseShownAgainTakesNoNewMemory) {
  if (!testing_support::AllocationCount::available()) GTEST_SKIP() << "a sanitizer build";
  Start("");
  const std::string phrase = "Half a minute, dear. Ask the neighbour upstairs!";
  std::string shown;
  // The first call makes what the second reuses: the English entry and the buffer of `shown`,
  // which clear() keeps. The phrase is too long for a string's inline storage, so a lost buffer
  // would show up as an allocation.
  Translator::Translate(world, phrase, Language::EN, shown);
  ASSERT_EQ(shown, phrase);
  shown.clear();
  testing_support::AllocationCount count;
  Translator::Translate(world, phrase, Language::EN, shown);
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_EQ(shown, phrase);
}

TEST_F(TranslatorTest, ShowingATextInEnglishStoresItAndQueuesTheOthers) {
  Translator& t = Start();
  // Italian is fetched alone first, so that English later finds one language done and thirteen to
  // ask. With the first request that makes the fourteen counted below.
  Translate("Hi\nthere, friend", Language::IT);
  WaitForAnswer(t, "Hi\nthere, friend", "it");
  EXPECT_EQ(Translate("Hi\nthere, friend", Language::EN), "Hi\nthere, friend");
  EXPECT_EQ(t.library.at(Key("Hi\nthere, friend", "en")), "Hi\nthere, friend");
  // Italian is cached already: only its line is written, at once.
  EXPECT_TRUE(world.log().Contains("Hi there, ... is translating (1/14)"));
  testing_support::StepUntilInRealTime(
      world, [&] { return server.received().size() == 14; }, 10s);
  // Fourteen requests received does not mean that the last answer has been taken in. Its log line
  // is checked below, so wait for that too.
  WaitForAnswer(t, "Hi\nthere, friend", "cs");
  EXPECT_EQ(Asked("tl"), kOtherCodes);
  for (int i = 2; i <= 14; ++i) {
    EXPECT_TRUE(world.log().Contains(fmt::format("Hi there, ... is translating ({}/14)", i))) << i;
  }
}

TEST_F(TranslatorTest, TranslateLevelAsksForEveryPhraseInEveryLanguageInOrder) {
  Translator& t = Start();
  engine::GameObject* room = world.CreateObject("Room");
  engine::GameObject* corner = world.CreateObject("Corner", room);
  // The corner's phrases are expected before the room's, although the room is created first and is
  // the parent.
  AddDialog(*room, {"C"});
  AddDialog(*corner, {"A", "B"});
  corner->SetActive(false);  // inactive objects count too

  Translator::TranslateLevel(world);
  EXPECT_TRUE(world.log().Contains("Найдено 2 диалогов"));
  testing_support::StepUntilInRealTime(
      world, [&] { return server.received().size() == 42; }, 20s);
  WaitForAnswer(t, "C", "cs");

  std::vector<std::string> expected;
  for (const std::string& code : kOtherCodes) {
    // Languages are the outer loop: it:A, it:B, it:C, then es:A and so on, 14 times 3 making the
    // 42 requests.
    for (const char* phrase : {"A", "B", "C"}) expected.push_back(code + ":" + phrase);
  }
  std::vector<std::string> asked;
  for (const ReceivedRequest& r : server.received()) {
    asked.push_back(r.params.at("tl") + ":" + r.params.at("q"));
  }
  EXPECT_EQ(asked, expected);
  // Each line is written when its answer is in, so they come in order too.
  for (int k = 1; k < 42; ++k) {
    EXPECT_LT(LogIndex(fmt::format("Translating... ({}/42)", k)),
              LogIndex(fmt::format("Translating... ({}/42)", k + 1)))
        << k;
  }
  // The loop above cannot notice that the last line is missing, since its index would then be the
  // size and still compare greater.
  EXPECT_LT(LogIndex("Translating... (42/42)"), world.log().recent().size());
}

TEST_F(TranslatorTest, TranslateLevelTakesTheFirstDialogOfAnObjectOnly) {
  Translator& t = Start();
  engine::GameObject* room = world.CreateObject("Room");
  AddDialog(*room, {"First"});
  AddDialog(*room, {"Second"});

  Translator::TranslateLevel(world);
  EXPECT_TRUE(world.log().Contains("Найдено 1 диалогов"));
  // The requests go one at a time, each language for every dialog in turn: had the second
  // dialog been taken, its phrase would be asked before the last language of the first.
  WaitForAnswer(t, "First", "cs");
  EXPECT_EQ(Asked("q"), std::vector<std::string>(14, "First"));
}

TEST_F(TranslatorTest, TranslateLevelThroughTheRegistryFindsNoDialogsInAnEmptyScene) {
  Translator& t = Start();
  t.type().FindOperation("TranslateLevel")->call(t, engine::Value());
  EXPECT_TRUE(world.log().Contains("Найдено 0 диалогов"));
  EXPECT_TRUE(server.received().empty());
}

// ---- answers that count as failures ------------------------------------------------------

enum class Failure {
  Status500,
  Refused,
  NotJson,
  NoFirstElement,
  NeverAnswers,
  EmptyText,
  OnlySpaces,
  NoSentences
};

struct FailureCase : testing_support::NamedCase {
  Failure failure;
  std::string logged;  // part of the upper-case line
};

class TranslatorFailureTest : public TranslatorTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TranslatorFailureTest, LeavesNoEntryAndSetsTheError) {
  // Everything is arranged before Start, which hands the address to the translator. `silent` is
  // declared outside the switch so that the port outlasts the request made to it.
  std::string base = server.baseAddress();
  std::unique_ptr<testing_support::SilentPort> silent;
  switch (GetParam().failure) {
    case Failure::Status500:
      answer = [](const ReceivedRequest&) { return ServerAnswer{500, "oops"}; };
      break;
    case Failure::NotJson:
      answer = [](const ReceivedRequest&) { return ServerAnswer{200, "<html>busy</html>"}; };
      break;
    case Failure::NoFirstElement:
      answer = [](const ReceivedRequest&) { return ServerAnswer{200, "[]"}; };
      break;
    case Failure::EmptyText:
      answer = [](const ReceivedRequest&) {
        return ServerAnswer{200, testing_support::TranslationAnswerJson({""})};
      };
      break;
    case Failure::OnlySpaces:
      answer = [](const ReceivedRequest&) {
        return ServerAnswer{200, testing_support::TranslationAnswerJson({"  ", " "})};
      };
      break;
    case Failure::NoSentences:
      answer = [](const ReceivedRequest&) { return ServerAnswer{200, R"([[],null,"en"])"}; };
      break;
    case Failure::Refused:
      silent = std::make_unique<testing_support::SilentPort>();
      // Closing leaves an address at which nothing listens, so the connection is refused.
      silent->Close();
      base = silent->address();
      break;
    case Failure::NeverAnswers:
      silent = std::make_unique<testing_support::SilentPort>();
      base = silent->address();
      // Short enough that the timeout comes well within the ten seconds waited below.
      world.Service<engine::Http>().timeoutSeconds = 0.2f;
      break;
  }
  Translator& t = Start(base);
  EXPECT_EQ(Translate("Hello", Language::FR), "Your request not in base, try later");
  testing_support::StepUntilInRealTime(
      world, [&] { return !Has(t, "Hello", "fr"); }, 10s);
  EXPECT_TRUE(t.error);
  EXPECT_FALSE(t.translatingNow);
  EXPECT_TRUE(world.log().Contains(GetParam().logged));
  // After one more frame the error banner is the last line of the log, behind the line with the
  // reason.
  world.Frame(0.02f);
  EXPECT_EQ(world.log().recent().back(), "[][][]ERROR[][][]");
  // Asked again the next time it is shown.
  EXPECT_EQ(Translate("Hello", Language::FR), "Your request not in base, try later");
}

// The three answers without text share one message: "  " and " " joined with a space are still
// blank.
INSTANTIATE_TEST_SUITE_P(
    Failures, TranslatorFailureTest,
    ::testing::Values(FailureCase{"Status500", Failure::Status500, "HTTP ERROR 500"},
                      FailureCase{"ConnectionRefused", Failure::Refused, "CONNECT"},
                      FailureCase{"BodyNotJson", Failure::NotJson, "THE ANSWER IS NOT JSON"},
                      FailureCase{"RootWithoutFirstElement", Failure::NoFirstElement,
                                  "THE ANSWER HAS NO LIST OF SENTENCES FIRST"},
                      FailureCase{"NeverAnswers", Failure::NeverAnswers, "TIMED OUT"},
                      FailureCase{"EmptyText", Failure::EmptyText, "THE ANSWER HAS NO TEXT"},
                      FailureCase{"OnlySpaces", Failure::OnlySpaces, "THE ANSWER HAS NO TEXT"},
                      FailureCase{"NoSentences", Failure::NoSentences, "THE ANSWER HAS NO TEXT"}),
    testing_support::CaseName());

// ---- without a service or a translator ---------------------------------------------------

TEST_F(TranslatorTest, WithoutAServiceAMissingTextIsShownInEnglishAndNothingIsAsked) {
  Translator& t = Start("");
  EXPECT_EQ(Translate("Hello", Language::JA), "Hello");
  EXPECT_EQ(Translate("Hello", Language::EN), "Hello");
  EXPECT_TRUE(Has(t, "Hello", "en"));
  // No entry is made for Japanese: an empty one would count as pending and show nothing, with no
  // answer ever to fill it. English is stored, as it needs no service.
  EXPECT_FALSE(Has(t, "Hello", "ja"));
  world.Frame(0.02f);
  EXPECT_TRUE(server.received().empty());
}

TEST_F(TranslatorTest, WithoutATranslatorTheInputComesBack) {
  EXPECT_EQ(Translate("Hello", Language::KO), "Hello");
  EXPECT_EQ(Translate("Hello", Language::EN), "Hello");
}

TEST_F(TranslatorTest, TheCommandLineBaseWinsOverTheScenesSetting) {
  // The setting is made before Start, whose frame puts it in place of the component's own empty
  // address.
  Translator::settings(world).baseAddress = server.baseAddress();
  Translator& t = Start("");
  EXPECT_EQ(t.baseAddress, server.baseAddress());
  EXPECT_EQ(Translate("Hello", Language::PL), "Your request not in base, try later");
}

// A scene that names a plain-HTTP service still loads and plays; its texts stay in English.
TEST_F(TranslatorTest, AnHttpAddressFromTheSceneSendsNothing) {
  LocalHttpsServer plain(LocalHttpsServer::PlainHttp{}, testing_support::EchoTranslation);
  const std::string scene = R"({"objects": [{"name": "Translator", "components": [
    {"type": "Translator", "fields": {"baseAddress": ")" +
                            plain.baseAddress() + R"("}}]}]})";
  ASSERT_EQ(world.LoadSceneText("Menu", scene, "Menu.json"), std::nullopt);
  world.Frame(0.02f);
  Translator* t = Translator::instance(world).get();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(world.log().Contains(
      fmt::format("the translation service {} is not an https:// address: nothing is sent to it",
                  plain.baseAddress())));
  EXPECT_EQ(Translate("Hello", Language::IT), "Hello");
  // A request that was wrongly queued would have these frames to reach the plain server.
  for (int i = 0; i < 5; ++i) world.Frame(0.02f);
  EXPECT_FALSE(t->translatingNow);
  EXPECT_TRUE(plain.received().empty());
}

TEST_F(TranslatorTest, ASecondTranslatorLeavesTheOneInUse) {
  Translator& first = Start();
  Translate("Hello", Language::IT);
  WaitForAnswer(first, "Hello", "it");
  engine::GameObject* menu = world.CreateObject("Menu translator");
  menu->AddComponent<Translator>();
  // The second component is gone from its object after these two frames. The object stays, and the
  // first translator keeps its library, so "it:Hello" is still at hand.
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(Translator::instance(world).get(), &first);
  EXPECT_EQ(menu->GetComponent<Translator>(), nullptr);
  EXPECT_EQ(Translate("Hello", Language::IT), "it:Hello");
}

// ---- the locale cache file ---------------------------------------------------------------

TEST_F(TranslatorTest, TheCacheFileRoundTripsWithoutPendingEntries) {
  Translator& t = Start();
  Translate("Hello", Language::IT);
  WaitForAnswer(t, "Hello", "it");
  // The English "Да" is finished at once, as it needs no answer, while its other languages wait.
  Translate("Да", Language::EN);
  // Still pending at the save: the fourteen requests "Да" just queued, and this one.
  t.library[Key("Never", "sv")] = "";
  const std::map<std::int32_t, std::string> finished = {{Key("Hello", "it"), "it:Hello"},
                                                        {Key("Да", "en"), "Да"}};
  world.Quit();

  EXPECT_FALSE(t.translatingNow);
  EXPECT_TRUE(world.log().Contains("Strings will be serialized: 2"));
  const auto json =
      nlohmann::ordered_json::parse(testing_support::ReadBytes(dir / "app/Locale.poop"));
  ASSERT_EQ(json.size(), 1u);
  ASSERT_TRUE(json.at("items").is_array());
  for (const auto& item : json["items"]) EXPECT_FALSE(item["value"].empty());

  // A second world on the same folders reads the file through the translator's own loader; equal
  // maps show that nothing pending came along.
  engine::World next;
  next.folders() = world.folders();
  auto* reader = next.CreateObject("Translator")->AddComponent<Translator>();
  next.Frame(0.02f);
  EXPECT_EQ(reader->path, (dir / "app/Locale.poop").string());
  EXPECT_EQ(reader->library, finished);
}

// The save step stops the request under way; the flag it held must not block later requests.
TEST_F(TranslatorTest, SaveDataAbandonsTheRequestUnderWayAndClearsTheFlag) {
  // This port does not answer, so the request is still under way when SaveData is called.
  testing_support::SilentPort silent;
  Translator& t = Start(silent.address());
  Translate("Hello", Language::NL);
  ASSERT_TRUE(t.translatingNow);
  t.type().FindOperation("SaveData")->call(t, engine::Value());
  EXPECT_FALSE(t.translatingNow);
  EXPECT_FALSE(Has(t, "Hello", "nl"));
  // A changed address holds for the next request, so the running translator can be pointed to the
  // real server. With its entry removed, the text counts as new.
  t.baseAddress = server.baseAddress();
  EXPECT_EQ(Translate("Hello", Language::NL), "Your request not in base, try later");
  WaitForAnswer(t, "Hello", "nl");
  EXPECT_EQ(Translate("Hello", Language::NL), "nl:Hello");
}

// A cache shipped with the game serves every language without a service.
TEST_F(TranslatorTest, ACacheFileServesOfflineInEveryLanguage) {
  std::string items;
  for (const std::string& code : kOtherCodes) {
    if (!items.empty()) items += ",";
    std::string units;
    // Writes the characters of the code and "!" as numbers: "it!" becomes 105,116,33. They are
    // ASCII, so one char is one UTF-16 unit.
    for (char c : code + "!") units += (units.empty() ? "" : ",") + std::to_string(int{c});
    items += fmt::format(R"({{"key":{},"value":[{}]}})", Key("Hi", code), units);
  }
  std::filesystem::create_directories(dir / "app");
  testing_support::WriteBytes(dir / "app/Locale.poop", "{\"items\":[" + items + "]}");
  Start("");
  for (int lang = 2; lang <= 15; ++lang) {
    const std::string code = kOtherCodes[static_cast<std::size_t>(lang - 2)];
    EXPECT_EQ(Translate("Hi", static_cast<Language>(lang)), code + "!") << code;
  }
}

// Blank texts in a cache written before blank answers counted as failures are asked again.
TEST_F(TranslatorTest, ABlankTextInTheCacheFileIsAskedForAgain) {
  std::filesystem::create_directories(dir / "app");
  // 32,32 is a text of two spaces, which is dropped on loading, so "Hello" counts as not yet
  // asked. The entry beside it, 67,105,97,111 for "Ciao", is kept.
  testing_support::WriteBytes(
      dir / "app/Locale.poop",
      fmt::format(
          R"({{"items":[{{"key":{},"value":[32,32]}},{{"key":{},"value":[67,105,97,111]}}]}})",
          Key("Hello", "it"), Key("Hi", "it")));
  Translator& t = Start();
  EXPECT_FALSE(Has(t, "Hello", "it"));
  EXPECT_EQ(Translate("Hi", Language::IT), "Ciao");
  EXPECT_EQ(Translate("Hello", Language::IT), "Your request not in base, try later");
  WaitForAnswer(t, "Hello", "it");
  EXPECT_EQ(Translate("Hello", Language::IT), "it:Hello");
}

// A blank text reads the same in every language; asking would only fail.
TEST_F(TranslatorTest, ABlankTextIsShownAsItIsWithoutARequest) {
  Translator& t = Start();
  EXPECT_EQ(Translate("  ", Language::DE), "  ");
  EXPECT_EQ(Translate("", Language::DE), "");
  // Showing a text in English normally queues the fourteen other languages; a blank one queues
  // none.
  Translate(" ", Language::EN);
  world.Frame(0.02f);
  EXPECT_FALSE(t.translatingNow);
  EXPECT_FALSE(t.error);
  EXPECT_TRUE(server.received().empty());
}

struct UnreadableCase : testing_support::NamedCase {
  std::string bytes;
  std::string why;
};

class TranslatorUnreadableCacheTest : public TranslatorTest,
                                      public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(TranslatorUnreadableCacheTest, IsKeptAsideAndTheCacheStartsEmpty) {
  std::filesystem::create_directories(dir / "app");
  testing_support::WriteBytes(dir / "app/Locale.poop", GetParam().bytes);
  Translator& t = Start();
  EXPECT_TRUE(t.library.empty());
  EXPECT_TRUE(world.log().Contains(GetParam().why));
  EXPECT_TRUE(world.log().Contains("Locale.poop.unreadable; the cache starts empty"));
  EXPECT_EQ(testing_support::ReadBytes(dir / "app/Locale.poop.unreadable"), GetParam().bytes);
  // English gives the new cache a finished entry to save, since the queued requests are dropped on
  // quitting. The file written then takes the place of the one moved aside.
  Translate("Hello", Language::EN);
  world.Quit();
  EXPECT_NE(testing_support::ReadBytes(dir / "app/Locale.poop").find("\"items\":[{"),
            std::string::npos);
}

// In the last case the first item is good by itself, yet the library stays empty: one bad item
// refuses the whole file.
INSTANTIATE_TEST_SUITE_P(
    Caches, TranslatorUnreadableCacheTest,
    ::testing::Values(
        UnreadableCase{"NotJson", "{\"items\":[{\"key\"", "not JSON"},
        UnreadableCase{"WrongShape", "[1,2,3]", "no \"items\" list"},
        UnreadableCase{"LoneSurrogate", R"({"items":[{"key":1,"value":[55357]}]})", "item 0"},
        UnreadableCase{"KeyTwice", R"({"items":[{"key":7,"value":[97]},{"key":7,"value":[98]}]})",
                       "appears twice"}),
    testing_support::CaseName());

// A cache file past the size a cache may have is never read: it would take far more memory
// and time than any real cache. Bar its size, each of these files is a good cache.
struct CacheSizeCase : testing_support::NamedCase {
  std::uintmax_t extraBytes;  // beyond the limit
  bool loads;
};

class TranslatorCacheSizeTest : public TranslatorTest,
                                public ::testing::WithParamInterface<CacheSizeCase> {};

TEST_P(TranslatorCacheSizeTest, OnlyACacheWithinTheLimitIsRead) {
  const std::string items =
      fmt::format(R"({{"items":[{{"key":{},"value":[67,105,97,111]}}]}})", Key("Hello", "it"));
  const std::uintmax_t size = Translator::kMaxCacheBytes + GetParam().extraBytes;
  std::filesystem::create_directories(dir / "app");
  // Trailing spaces are valid JSON, so the padding brings the file to exactly the limit or one
  // byte past it without changing its content.
  testing_support::WriteBytes(dir / "app/Locale.poop",
                              items + std::string(size - items.size(), ' '));
  Start("");
  // There is no service here, so a refused cache shows as the English text.
  EXPECT_EQ(Translate("Hello", Language::IT), GetParam().loads ? "Ciao" : "Hello");
  EXPECT_EQ(std::filesystem::exists(dir / "app/Locale.poop.unreadable"), !GetParam().loads);
  if (GetParam().loads) return;
  EXPECT_TRUE(world.log().Contains(
      fmt::format("is larger than the {} bytes allowed", Translator::kMaxCacheBytes)));
  EXPECT_TRUE(world.log().Contains("Locale.poop.unreadable; the cache starts empty"));
  EXPECT_EQ(std::filesystem::file_size(dir / "app/Locale.poop.unreadable"), size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TranslatorCacheSizeTest,
                         ::testing::Values(CacheSizeCase{"AtTheLimit", 0, true},
                                           CacheSizeCase{"OneByteOver", 1, false}),
                         testing_support::CaseName());

TEST_F(TranslatorTest, ATranslatorThatNeverStartedWritesNothing) {
  // Without a frame the component has not started, so it has no dictionary to write. Writing
  // anyway could replace the player's cache with an empty one.
  auto* unstarted = world.CreateObject("Translator")->AddComponent<Translator>();
  unstarted->SaveData();
  EXPECT_TRUE(world.log().Contains("Dictionary is null"));
  EXPECT_FALSE(std::filesystem::exists(dir / "app/Locale.poop"));
}

// The first scene brings the translator, and it stays when the level loads.
TEST_F(TranslatorTest, TheMainMenuBringsATranslatorThatOutlivesTheScene) {
  testing_support::UseContent(world);
  ASSERT_EQ(world.LoadSceneNow("MainMenu"), std::nullopt);
  world.Frame(0.02f);
  Translator* t = Translator::instance(world).get();
  ASSERT_NE(t, nullptr);
  // The menu scene names no service, so with this content missing texts stay in English unless an
  // address is given.
  EXPECT_TRUE(t->baseAddress.empty());
  ASSERT_EQ(world.LoadSceneNow("Sandbox"), std::nullopt);
  world.Frame(0.02f);
  // The same pointer means that the component itself was carried over, not made anew by the next
  // scene.
  EXPECT_EQ(Translator::instance(world).get(), t);
}

}  // namespace
