/*
 * Tests a results field that reads a value from the game manager's record and shows it as a text
 * or an image, with a number choosing the kind of display and a name choosing the value. Load
 * builds a scene with the field switched off, a test then writes the record, and Show switches the
 * field on and runs the frame in which it reads the value. That order matters, since a later
 * change of the record does not show until an operation is called. Other tests aim an operation at
 * a value of the wrong type, or load settings that must stop the scene from loading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/Pooling.h"
#include "tests/support/CallByName.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::GameManager;
using nlohmann::json;
using RecordData = game::GameManager::Data;

namespace {

using testing_support::kDt;

// A started manager, the canvas with the two goal marks, and one results field, switched off as
// the results panel keeps it until the level is won.
class PoolingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    testing_support::UseContent(world);
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    for (const char* name : {"check", "cross", "bronze", "silver", "gold", "blank"}) {
      world.assets().Add<engine::Sprite>(name,
                                         std::make_shared<engine::Sprite>(engine::Sprite{name}));
    }
  }

  // Returns the load error, or nothing on success. element is the type of the component beside
  // Pooling. The settings come by value, so the medal sprites added here do not reach the caller's
  // object.
  std::optional<std::string> Load(json settings, const char* element = "Text") {
    settings["bronze"] = "bronze";
    settings["silver"] = "silver";
    settings["gold"] = "gold";
    const auto mark = [](const char* name, const char* sprite) {
      return json{{"name", name},
                  {"components", {{{"type", "Image"}, {"fields", {{"sprite", sprite}}}}}}};
    };
    // A braced list made up of pairs that start with a string becomes a JSON object, and other
    // lists become arrays. The extra braces round a single component therefore keep "components"
    // an array of one; dropping a pair changes the shape of the scene.
    const json scene = {
        {"objects",
         {{{"name", "GameManager"},
           {"components", {{{"type", "GameManager"}, {"fields", {{"mixer", "GameMixer"}}}}}}},
          {{"name", "Canvas"}, {"children", {mark("Галочка", "check"), mark("Крестик", "cross")}}},
          {{"name", "Field"},
           {"active", false},
           {"components", {{{"type", element}}, {{"type", "Pooling"}, {"fields", settings}}}}}}}};
    auto error = world.LoadSceneText("Level1", scene.dump(), "Level1.json");
    if (error) return error;
    for (const auto& root : world.roots()) {
      if (root->name() == "Field") field = root.get();
    }
    // Starts the manager while the field is still off, so a test can write the record before the
    // field reads it.
    world.Frame(kDt);
    return std::nullopt;
  }

  // Gives the manager's own record, not a copy, so what a test writes is what the field reads.
  RecordData& Data() { return GameManager::Get(world).data; }
  void Show() {
    field->SetActive(true);
    world.Frame(kDt);
  }
  std::string Text() const { return field->GetComponent<engine::Text>()->text; }
  engine::Image& Image() const { return *field->GetComponent<engine::Image>(); }
  // What an image shows: nothing while it is switched off, else its sprite.
  std::string Shown() const { return Image().enabled() ? Image().sprite.name : "nothing"; }

  testing_support::TempDir dir;
  engine::World world;
  // Null until Load succeeds. Show, Text and Image follow it without a check, so tests assert the
  // load first.
  engine::GameObject* field = nullptr;
};

struct TextCase : testing_support::NamedCase {
  int poolType;
  std::string dataName;
  std::function<void(RecordData&)> set;
  std::string shown;
};

class PoolingTextTest : public PoolingTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PoolingTextTest, ShowsTheSavedValueWhenTheFieldStarts) {
  const TextCase& c = GetParam();
  ASSERT_EQ(Load({{"poolType", c.poolType}, {"dataName", c.dataName}}), std::nullopt);
  c.set(Data());
  Show();
  EXPECT_EQ(Text(), c.shown);
  // The message is evaluated only when the check fails, so back() is not called on a passing run,
  // where the log may be empty.
  EXPECT_FALSE(world.log().Contains("error in")) << world.log().recent().back();
}

std::function<void(RecordData&)> Time(float seconds) {
  return [seconds](RecordData& d) { d.curTime = seconds; };
}
std::function<void(RecordData&)> Skills(int great, int good, int total) {
  return [=](RecordData& d) {
    d.greatSkill = great;
    d.goodSkill = good;
    d.totalSkill = total;
  };
}
const auto kNothing = [](RecordData&) {};

// Kind 0 shows a float of seconds as minutes, seconds and hundredths, so 83.5 is "01:23:50". The
// float nearest to 83.45 is about 83.449997, whose hundredths cut to 44 where rounding would give
// 45. A time below 0.01 has no hundredth to show, so 0.009 gives the same dashes as 0.
INSTANTIATE_TEST_SUITE_P(
    Times, PoolingTextTest,
    ::testing::Values(
        TextCase{"NoTimeYet", 0, "curTime", Time(0.0f), "--/--/--"},
        TextCase{"LessThanAHundredthCountsAsNone", 0, "curTime", Time(0.009f), "--/--/--"},
        TextCase{"AQuarterSecond", 0, "curTime", Time(0.25f), "00:00:25"},
        TextCase{"AMinuteAndAHalf", 0, "curTime", Time(83.5f), "01:23:50"},
        TextCase{"HundredthsAreCutNotRounded", 0, "curTime", Time(83.45f), "01:23:44"},
        TextCase{"JustUnderAMinute", 0, "curTime", Time(59.99f), "00:59:99"},
        TextCase{"TenMinutesHaveNoLeadingZero", 0, "curTime", Time(600.0f), "10:00:00"},
        TextCase{"OverTenMinutes", 0, "curTime", Time(605.5f), "10:05:50"},
        TextCase{"ABestTimeByName", 0, "secondTime", [](RecordData& d) { d.secondTime = 42.75f; },
                 "00:42:75"}),
    testing_support::CaseName{});

// Kind 1 counts the true entries of five goals, and kind 5 prints an integer. Kind 4 shows good
// and great skillchecks as a percentage of the total, cut to a whole number: (3 + 2) * 100 / 8 is
// 62.5 and shows 62. A total of 0 gives 0. With each counter at 2147483647 the sum no longer fits
// a 32-bit int, yet the answer has to be 200. Kind 4 needs no field name, so dataName is empty.
INSTANTIATE_TEST_SUITE_P(
    Counts, PoolingTextTest,
    ::testing::Values(
        TextCase{"ThreeGoalsOfFive", 1, "curGoals",
                 [](RecordData& d) {
                   d.curGoals = {true, false, true, true, false};
                 },
                 "3/5"},
        TextCase{"NoGoals", 1, "curGoals", kNothing, "0/5"},
        TextCase{"EveryGoalEverReached", 1, "firstGoals",
                 [](RecordData& d) { d.firstGoals.fill(true); }, "5/5"},
        TextCase{"TheRunsScore", 5, "curScore", [](RecordData& d) { d.curScore = 62; }, "62"},
        TextCase{"ABestScore", 5, "thirdScore", [](RecordData& d) { d.thirdScore = 52369; },
                 "52369"},
        TextCase{"NoScoreYet", 5, "firstScore", kNothing, "0"},
        TextCase{"GoodAndGreatShare", 4, "", Skills(3, 2, 8), "62"},
        TextCase{"ShareIsCutNotRounded", 4, "", Skills(2, 0, 3), "66"},
        TextCase{"NoSkillchecks", 4, "", Skills(0, 0, 0), "0"},
        TextCase{"CountersAtTheirLimit", 4, "", Skills(2147483647, 2147483647, 2147483647), "200"}),
    testing_support::CaseName{});

// enabledBefore is the image's state before the field starts, which shows whether the field
// switches it on, switches it off or leaves it.
struct ImageCase : testing_support::NamedCase {
  int poolType;
  std::string dataName;
  std::function<void(RecordData&)> set;
  bool enabledBefore;
  std::string shown;
};

class PoolingImageTest : public PoolingTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(PoolingImageTest, ShowsTheSavedValueWhenTheFieldStarts) {
  const ImageCase& c = GetParam();
  ASSERT_EQ(Load({{"poolType", c.poolType}, {"dataName", c.dataName}}, "Image"), std::nullopt);
  // The blank sprite tells an image left alone from one given a medal or a mark.
  Image().sprite = {"blank", world.assets().Find<engine::Sprite>("blank")};
  Image().SetEnabled(c.enabledBefore);
  c.set(Data());
  Show();
  EXPECT_EQ(Shown(), c.shown);
  EXPECT_FALSE(world.log().Contains("error in")) << world.log().recent().back();
}

std::function<void(RecordData&)> Score(int score) {
  return [score](RecordData& d) { d.curScore = score; };
}

// The bounds are tested from both sides: 1 to 39999 is bronze, 40000 to 79999 silver, 80000 and up
// gold, and 0 or less no medal. The cases without a medal start switched on and the others
// switched off, so the switch is tested in both directions.
INSTANTIATE_TEST_SUITE_P(
    Medals, PoolingImageTest,
    ::testing::Values(ImageCase{"NoScoreNoMedal", 6, "curScore", Score(0), true, "nothing"},
                      ImageCase{"NegativeScoreNoMedal", 6, "curScore", Score(-5), true, "nothing"},
                      ImageCase{"LowestBronze", 6, "curScore", Score(1), false, "bronze"},
                      ImageCase{"HighestBronze", 6, "curScore", Score(39999), false, "bronze"},
                      ImageCase{"LowestSilver", 6, "curScore", Score(40000), false, "silver"},
                      ImageCase{"HighestSilver", 6, "curScore", Score(79999), false, "silver"},
                      ImageCase{"LowestGold", 6, "curScore", Score(80000), false, "gold"},
                      ImageCase{"ABestScoresMedal", 6, "secondScore",
                                [](RecordData& d) { d.secondScore = 90000; }, false, "gold"}),
    testing_support::CaseName{});

// Kind 2 switches the image on for a found key and keeps its sprite; a missing key leaves the
// switch as it was. Kind 3 reads dataName as a goal index and takes the sprite from the canvas
// marks. LastGoalMissed sets the other four goals, so looking at a wrong index would show "check".
INSTANTIATE_TEST_SUITE_P(
    Marks, PoolingImageTest,
    ::testing::Values(ImageCase{"FoundKeySwitchesOn", 2, "secondKey",
                                [](RecordData& d) { d.secondKey = true; }, false, "blank"},
                      ImageCase{"MissingKeyStaysOff", 2, "secondKey", kNothing, false, "nothing"},
                      ImageCase{"MissingKeyLeavesTheImageAsSet", 2, "secondKey", kNothing, true,
                                "blank"},
                      ImageCase{"LastGoalReached", 3, "4",
                                [](RecordData& d) { d.curGoals[4] = true; }, true, "check"},
                      ImageCase{"LastGoalMissed", 3, "4",
                                [](RecordData& d) {
                                  d.curGoals = {1, 1, 1, 1, 0};
                                },
                                true, "cross"},
                      ImageCase{"FirstGoalReached", 3, "0",
                                [](RecordData& d) { d.curGoals[0] = true; }, true, "check"}),
    testing_support::CaseName{});

TEST_F(PoolingTest, AnEventListRefreshesAFieldWithTheCurrentValue) {
  ASSERT_EQ(Load({{"poolType", 5}, {"dataName", "curScore"}}), std::nullopt);
  Data().curScore = 100;
  Show();
  Data().curScore = 200;
  world.Frame(kDt);
  EXPECT_EQ(Text(), "100");  // read once, at the start
  testing_support::CallByName(*field->GetComponent<game::Pooling>(), "PoolScore");
  EXPECT_EQ(Text(), "200");
}

// The operations show their own kind whatever the field's type is set to, so an event list can
// still aim one at a field of another type: it fails with one line naming the object, and the
// text stays as it was.
TEST_F(PoolingTest, AnOperationOnAFieldOfAnotherTypeLogsOnceAndShowsNothing) {
  ASSERT_EQ(Load({{"poolType", 5}, {"dataName", "curScore"}}), std::nullopt);
  Data().curScore = 7;
  Show();
  // PoolTime needs a float and curScore is an integer. The scene still loaded, because the field's
  // own kind, 5, fits the value.
  testing_support::CallByName(*field->GetComponent<game::Pooling>(), "PoolTime");
  // One more frame, so that a failure repeated in each frame would push the count above one.
  world.Frame(kDt);
  EXPECT_EQ(Text(), "7");
  int lines = 0;
  for (const std::string& line : world.log().recent()) {
    if (line.find("error in event list entry PoolTime on 'Field'") == std::string::npos) continue;
    ++lines;
    EXPECT_NE(line.find("field 'curScore' holds a 32-bit integer, not a float"), std::string::npos)
        << line;
  }
  EXPECT_EQ(lines, 1);
}

// element lets a case pair a kind with the wrong component; error is the part of the message that
// gives the reason.
struct BadCase : testing_support::NamedCase {
  int poolType;
  std::string dataName;
  const char* element;
  std::string error;
};

class PoolingSettingsTest : public PoolingTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PoolingSettingsTest, AreRefusedAtSceneLoadNamingTheObject) {
  const BadCase& c = GetParam();
  const auto error = Load({{"poolType", c.poolType}, {"dataName", c.dataName}}, c.element);
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("Level1.json: object 'Field': component 'Pooling'"), std::string::npos)
      << *error;
  EXPECT_NE(error->find(c.error), std::string::npos) << *error;
}

// The kind fixes what the named value must be: a float for 0, five bools for 1, a bool for 2, an
// integer for 5 and 6. It also decides whether a Text or an Image has to sit beside it. Names
// match by exact case, so "curtime" is refused although curTime exists. Kind 3 takes a number from
// 0 to 4 without a sign, so "5", "four" and "-1" fail.
INSTANTIATE_TEST_SUITE_P(
    Refused, PoolingSettingsTest,
    ::testing::Values(
        BadCase{"TimeOfNoField", 0, "curtime", "Text",
                "dataName: the record has no field 'curtime'"},
        BadCase{"TimeOfAScore", 0, "curScore", "Text",
                "field 'curScore' holds a 32-bit integer, not a float"},
        BadCase{"GoalsOfAKey", 1, "firstKey", "Text", "holds a bool, not an array of 5 bools"},
        BadCase{"KeyOfGoals", 2, "firstGoals", "Image", "holds an array of 5 bools, not a bool"},
        BadCase{"ScoreOfATime", 5, "firstTime", "Text", "holds a float, not a 32-bit integer"},
        BadCase{"MedalOfNothing", 6, "", "Image", "the record has no field ''"},
        BadCase{"GoalPastTheLast", 3, "5", "Image", "dataName '5' is no goal number from 0 to 4"},
        BadCase{"GoalNotANumber", 3, "four", "Image", "'four' is no goal number"},
        BadCase{"GoalWithASign", 3, "-1", "Image", "'-1' is no goal number"},
        BadCase{"TimeWithoutAText", 0, "curTime", "Image", "has no Text to show its value on"},
        BadCase{"MedalWithoutAnImage", 6, "curScore", "Text", "has no Image to show its value on"},
        BadCase{"KindOutOfRange", 7, "curScore", "Text", "poolType"}),
    testing_support::CaseName{});

}  // namespace
