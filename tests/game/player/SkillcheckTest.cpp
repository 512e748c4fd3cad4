/*
 * Runs skillchecks through whole engine frames in a small level and reads the outcome from what
 * they leave behind: the record's counters, the player's time, the log, the started sounds and the
 * particle clones. A test spawns a check, lets one frame start it, then either sets the hand's
 * angle or lets the hand turn, and answers through Interact or by the hand passing the full turn.
 * One more frame takes the answered object out of the world. Where a result is random, a copy of
 * the world's generator predicts it, so the copy has to be taken at the right moment and drawn
 * from in the same order as the game code.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioSystem.h"
#include "game/camera/Follow.h"
#include "game/core/GameManager.h"
#include "game/core/Timer.h"
#include "game/player/Skillcheck.h"
#include "tests/support/CaseName.h"
#include "tests/support/LevelBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using game::GameManager;
using game::Skillcheck;
using testing_support::Step;

namespace {

constexpr float kDt = 0.25f;  // with a speed of 40, the hand turns exactly 10 degrees a frame

// The countdown is switched off so that only the skillcheck changes its time.
constexpr const char* kLevel = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager", "fields": {"mixer": "GameMixer"}}]},
  {"name": "Player", "position": [2, -1, 0], "scale": [0.8, 0.8, 1], "components": [
    {"type": "Timer", "enabled": false, "fields": {"timeLeft": 100}},
    {"type": "AudioSystem", "fields": {"mixer": "GameMixer"}}], "children": [
    {"name": "Puk_1", "position": [0, 1, 0], "components": [{"type": "ParticleSystem"}]},
    {"name": "Puk_2", "position": [1, 1, 0], "components": [{"type": "ParticleSystem"}]},
    {"name": "Puk_3", "position": [2, 1, 0], "components": [{"type": "ParticleSystem"}]}]},
  {"name": "Main Camera", "position": [10, 5, -10], "components": [
    {"type": "Camera", "fields": {"orthographicSize": 5, "aspect": 2}}]}
]})";

// With equal start and end angles the zone begins at exactly 100 degrees, and with speed 0 the
// hand stays where a test puts it. The good zone is counted from the end of the great one: 100 +
// 20 + 30 = 150.
struct Settings {
  float startAngle = 100.0f;
  float endAngle = 100.0f;
  float allowance = 0.5f;
  float rotateSpeed = 0.0f;
  float greatZone = 20.0f;
  float goodZone = 30.0f;
};

class SkillcheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
    ASSERT_EQ(world.LoadSceneText("Level1", kLevel, "Level1.json"), std::nullopt);
    auto* sound = world.Find("Player")->GetComponent<game::AudioSystem>();
    // The clips are named by index, s0 onwards, so a clip name in the sound list tells which index
    // was played.
    sound->clips = testing_support::AddSoundClips(world, "s");
    world.Frame(kDt);
    ASSERT_TRUE(GameManager::instance(world));
  }

  // Made the way the spawner copies the template: a dial, a hand and a switched-off follow.
  Skillcheck& Spawn(const Settings& s = {}) {
    GameObject* object = world.CreateObject("Skillcheck");
    object->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
    // The dial starts at 30 degrees rather than 0, so a check that replaced this rotation instead
    // of turning on from it would show.
    world.CreateObject("Скиллчек_1", object)
        ->transform()
        .SetLocalRotation(engine::Transform::ZRotation(30.0f));
    world.CreateObject("Скиллчек_2", object);
    auto* follow = object->AddComponent<game::Follow>();
    follow->inertion = 5.0f;
    follow->SetEnabled(false);
    // The settings are written before the next frame, in which the check starts and uses them. The
    // returned reference is good only while the check exists; once it has been answered and a
    // frame has run, tests ask shown() instead.
    auto* check = object->AddComponent<Skillcheck>();
    check->startAngle = s.startAngle;
    check->endAngle = s.endAngle;
    check->allowance = s.allowance;
    check->rotateSpeed = s.rotateSpeed;
    check->greatZone = s.greatZone;
    check->goodZone = s.goodZone;
    return *check;
  }

  // A live reference into the manager, so tests can also set counters through it. It relies on the
  // instance that SetUp asserts.
  GameManager::Data& record() { return GameManager::instance(world)->data; }
  float timeLeft() { return world.Find("Player")->GetComponent<game::Timer>()->timeLeft; }
  bool shown() { return world.Find("Skillcheck") != nullptr; }
  // Counts whole lines that match exactly, so a count of 1 also shows that an answer was not rated
  // twice.
  int LogCount(const std::string& line) {
    const auto& recent = world.log().recent();
    return static_cast<int>(std::count(recent.begin(), recent.end(), line));
  }
  // Clip names in the order they were started; the newest is at the back.
  std::vector<std::string> Sounds() {
    std::vector<std::string> clips;
    for (const auto& start : world.Service<engine::Audio>().soundStarts())
      clips.push_back(start.clip);
    return clips;
  }
  // Looks at root objects only. The templates Puk_1 to Puk_3 are children of the player and so are
  // not counted, while their clones have no parent.
  std::vector<GameObject*> Puffs() {
    std::vector<GameObject*> puffs;
    for (const auto& root : world.roots()) {
      if (root->name().starts_with("Puk_")) puffs.push_back(root.get());
    }
    return puffs;
  }

  // Declared before the world, so it is destroyed after it and the folder outlives the world that
  // uses it.
  testing_support::TempDir dir;
  engine::World world;
};

TEST_F(SkillcheckTest, StartCountsItPlacesItOverTheCameraAndTurnsTheDial) {
  Settings s;
  s.startAngle = 40.0f;
  s.endAngle = 200.0f;
  Skillcheck& check = Spawn(s);
  // A copy, so drawing from it leaves the world's generator alone. It is taken before the frame
  // that starts the check, and the draws must stay in the order y, x, angle; swapping two would
  // predict other numbers.
  engine::Random mirror = world.random();
  // The camera's half height is 5 and its half width 5 * 2 = 10. The allowance of 0.5 scales both,
  // which limits y to 2.5 and x to 5 either way.
  const float y = mirror.Range(-5.0f, 5.0f) * 0.5f;
  const float x = mirror.Range(-10.0f, 10.0f) * 0.5f;
  const float ideal = mirror.Range(40.0f, 200.0f);
  world.Frame(kDt);

  EXPECT_EQ(record().totalSkill, 1);
  EXPECT_EQ(check.player.get(), world.Find("Player"));
  EXPECT_EQ(check.offset, glm::vec3(x, y, 1.0f));
  EXPECT_LE(std::abs(x), 5.0f);
  EXPECT_LE(std::abs(y), 2.5f);
  // The offset's z of 1 puts the check in front of the camera: -10 + 1 = -9.
  EXPECT_EQ(check.transform().position(), glm::vec3(10.0f + x, 5.0f + y, -9.0f));
  // 2.0 * 0.8 = 1.6, where 0.8 is also the player's scale in the level.
  EXPECT_FLOAT_EQ(check.transform().localScale().x, 1.6f);
  EXPECT_FLOAT_EQ(check.transform().localScale().y, 1.6f);
  EXPECT_EQ(check.idealAngle, ideal);
  EXPECT_EQ(check.bar->name(), "Скиллчек_1");
  EXPECT_EQ(check.cursor->name(), "Скиллчек_2");
  // The dial turns back by the ideal angle from its own 30 degrees; an ideal angle of 150 would
  // leave it at -120.
  const glm::quat dial = engine::Transform::ZRotation(30.0f - ideal);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(check.bar->transform().rotation(), dial)), 1.0f, 1e-5f);

  auto* follow = check.GetComponent<game::Follow>();
  EXPECT_TRUE(follow->enabled());
  EXPECT_EQ(follow->offset, check.offset);
  EXPECT_EQ(follow->player.get(), world.Find("Main Camera"));

  // The camera moves on; the dial glides after it at the follow's rate.
  world.Find("Main Camera")->transform().SetLocalPosition({20.0f, 5.0f, -10.0f});
  // 100 frames are 25 s, long enough for the glide to come within the tolerance. The hand has
  // speed 0, so the check does not rate itself meanwhile.
  Step(world, 100, kDt);
  EXPECT_NEAR(check.transform().position().x, 20.0f + x, 1e-4f);
  EXPECT_EQ(record().greatSkill + record().goodSkill, 0);
}

TEST_F(SkillcheckTest, WithoutAllowanceItSitsInTheCentreOfTheView) {
  Settings s;
  s.allowance = 0.0f;
  Skillcheck& check = Spawn(s);
  world.Frame(kDt);
  EXPECT_EQ(check.transform().position(), glm::vec3(10.0f, 5.0f, -9.0f));
}

TEST_F(SkillcheckTest, TheHandTurnsClockwise) {
  Settings s;
  s.rotateSpeed = 40.0f;
  Skillcheck& check = Spawn(s);
  // The hand already turns in the frame that starts the check, so three frames give 30 degrees,
  // not 20.
  Step(world, 3, kDt);
  EXPECT_EQ(check.curAngle, 30.0f);
  const glm::quat hand = engine::Transform::ZRotation(-30.0f);
  EXPECT_NEAR(std::abs(glm::dot(check.cursor->transform().rotation(), hand)), 1.0f, 1e-5f);
}

enum class Rating { Early, Great, Good, Late };

struct RatingCase : testing_support::NamedCase {
  float angle;
  Rating rating;
};

class SkillcheckRating : public SkillcheckTest, public ::testing::WithParamInterface<RatingCase> {};

// The zone begins at 100 degrees; great up to 120, good up to 150.
TEST_P(SkillcheckRating, TheAnswerIsRatedByThePartOfTheZoneItHits) {
  Skillcheck& check = Spawn();
  // The check has to start before the angle is overwritten, as its ideal angle is only drawn then.
  // With speed 0 the new angle holds until the answer.
  world.Frame(kDt);
  check.curAngle = GetParam().angle;
  const Rating r = GetParam().rating;
  const bool miss = r == Rating::Early || r == Rating::Late;
  const char* line = r == Rating::Early   ? "Рано"
                     : r == Rating::Great ? "Отлично"
                     : r == Rating::Good  ? "Хорошо"
                                          : "Поздно";
  // Copied after the starting frame, because the start draws from the same generator. A miss then
  // draws the sound first and the puff second.
  engine::Random mirror = world.random();
  // The upper bound is left out for whole numbers: sounds 7 to 10, and puffs 0 to 2, made 1 to 3
  // by the added one.
  const int missSound = mirror.Range(7, 11);
  const int puff = mirror.Range(0, 3) + 1;

  check.Interact();
  world.Frame(kDt);

  EXPECT_EQ(LogCount(line), 1);
  EXPECT_EQ(record().greatSkill, r == Rating::Great ? 1 : 0);
  EXPECT_EQ(record().goodSkill, r == Rating::Good ? 1 : 0);
  EXPECT_EQ(record().skillAch, miss ? 0 : 1);
  // The check was counted when it started; the answer must not count it again.
  EXPECT_EQ(record().totalSkill, 1);
  // From 100, a miss takes 10, a great answer adds 5 and a good one changes nothing.
  EXPECT_EQ(timeLeft(), miss ? 90.0f : r == Rating::Great ? 105.0f : 100.0f);
  const std::string sound = fmt::format("s{}", miss ? missSound : 6);
  EXPECT_EQ(Sounds(), std::vector<std::string>{sound});
  const auto puffs = Puffs();
  ASSERT_EQ(puffs.size(), miss ? 1u : 0u);
  if (miss) {
    EXPECT_EQ(puffs[0]->name(), "Puk_" + std::to_string(puff) + "(Clone)");
  }
  EXPECT_FALSE(shown());
}

// A save can hold counters at the 32-bit limit; counting on from there stays at the limit.
TEST_P(SkillcheckRating, CountersAtTheLimitStayThere) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Set before the spawn, since totalSkill is raised in the check's first frame and the other two
  // only by the answer. In the rows that miss, the great and good counters are simply left alone.
  record().totalSkill = kMax;
  record().greatSkill = kMax;
  record().goodSkill = kMax;
  Skillcheck& check = Spawn();
  world.Frame(kDt);
  check.curAngle = GetParam().angle;
  check.Interact();
  world.Frame(kDt);
  EXPECT_EQ(record().totalSkill, kMax);
  EXPECT_EQ(record().greatSkill, kMax);
  EXPECT_EQ(record().goodSkill, kMax);
}

// Each zone includes its first degree and leaves its last to the next: 100 is great, 120 is
// already good and 150 is already late.
INSTANTIATE_TEST_SUITE_P(SkillcheckBoundaries, SkillcheckRating,
                         ::testing::Values(RatingCase{"BeforeTheDial", -5.0f, Rating::Early},
                                           RatingCase{"JustBeforeTheZone", 99.99f, Rating::Early},
                                           RatingCase{"GreatZoneStart", 100.0f, Rating::Great},
                                           RatingCase{"GreatZoneEnd", 119.99f, Rating::Great},
                                           RatingCase{"GoodZoneStart", 120.0f, Rating::Good},
                                           RatingCase{"GoodZoneEnd", 149.99f, Rating::Good},
                                           RatingCase{"JustPastTheZone", 150.0f, Rating::Late},
                                           RatingCase{"NearlyAFullTurn", 359.0f, Rating::Late}),
                         testing_support::CaseName{});

struct TurnCase : testing_support::NamedCase {
  float idealAngle, greatZone, goodZone;
  const char* line;
};

class SkillcheckFullTurn : public SkillcheckTest, public ::testing::WithParamInterface<TurnCase> {};

// 10 degrees a frame: 360 after 36 frames is not yet past the turn; 370 in frame 37 is.
TEST_P(SkillcheckFullTurn, AnUnansweredHandRatesItselfPastTheFullTurn) {
  const TurnCase& c = GetParam();
  Settings s;
  s.startAngle = s.endAngle = c.idealAngle;
  s.greatZone = c.greatZone;
  s.goodZone = c.goodZone;
  s.rotateSpeed = 40.0f;
  Skillcheck& check = Spawn(s);
  Step(world, 36, kDt);
  EXPECT_EQ(check.curAngle, 360.0f);
  EXPECT_TRUE(shown());
  EXPECT_EQ(LogCount(c.line), 0);

  world.Frame(kDt);
  EXPECT_EQ(LogCount(c.line), 1);
  EXPECT_FALSE(shown());
}

// The hand is rated at 370, not wrapped round to 10. A zone of 300 + 20 + 50 ends at exactly 370
// and is late, 300 + 20 + 60 = 380 still holds it as good, and 355 + 20 = 375 as great.
INSTANTIATE_TEST_SUITE_P(
    SkillcheckZones, SkillcheckFullTurn,
    ::testing::Values(TurnCase{"ZoneLongPassed", 100.0f, 20.0f, 30.0f, "Поздно"},
                      TurnCase{"ZoneEndsAtTheTurn", 300.0f, 20.0f, 50.0f, "Поздно"},
                      TurnCase{"GoodZoneReachesPastTheTurn", 300.0f, 20.0f, 60.0f, "Хорошо"},
                      TurnCase{"GreatZoneReachesPastTheTurn", 355.0f, 20.0f, 30.0f, "Отлично"}),
    testing_support::CaseName{});

class SkillcheckStill : public SkillcheckTest, public ::testing::WithParamInterface<float> {};

// At -30 the hand reaches -3000 degrees in this time without ending the check, so only the forward
// turn has a limit. Both speeds leave the angle below the zone's start at 100, hence the early
// rating.
TEST_P(SkillcheckStill, AHandThatDoesNotTurnForwardWaitsForTheAnswer) {
  Settings s;
  s.rotateSpeed = GetParam();
  Skillcheck& check = Spawn(s);
  Step(world, 400, kDt);  // 100 s
  EXPECT_TRUE(shown());
  EXPECT_EQ(record().totalSkill, 1);
  EXPECT_EQ(timeLeft(), 100.0f);

  check.Interact();
  world.Frame(kDt);
  EXPECT_EQ(LogCount("Рано"), 1);
  EXPECT_FALSE(shown());
}

INSTANTIATE_TEST_SUITE_P(SkillcheckSpeeds, SkillcheckStill, ::testing::Values(0.0f, -30.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                           return std::string(info.param < 0.0f ? "Backwards" : "Standing");
                         });

enum class AnswerOrder { BeforeTheHandsStep, AfterTheHandsStep };

const char* NameOf(AnswerOrder order) {
  return order == AnswerOrder::BeforeTheHandsStep ? "BeforeTheHandsStep" : "AfterTheHandsStep";
}
// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of raw
// bytes when a test fails.
void PrintTo(AnswerOrder order, std::ostream* os) {
  *os << NameOf(order);
}

class SkillcheckSameFrame : public SkillcheckTest,
                            public ::testing::WithParamInterface<AnswerOrder> {};

// The key press reaches the skillcheck through an event list; here a timed call runs it later
// in the frame than the hand's step, or the test answers before the frame begins.
TEST_P(SkillcheckSameFrame, AnAnswerInTheFrameOfTheFullTurnIsRatedOnce) {
  Settings s;
  s.rotateSpeed = 40.0f;
  Skillcheck& check = Spawn(s);
  GameObject* keys = world.CreateObject("Keys");
  auto* press = keys->AddComponent<testing_support::Recorder>();
  press->events.Add({check.gameObject().ref(),
                     check.ref(),
                     engine::TypeOf<Skillcheck>::info->FindOperation("Interact"),
                     {}});
  world.Frame(kDt);
  // The next step takes the hand to 365, past the turn, so it rates itself in that frame. 355 and
  // 365 both lie beyond the zone's end at 150, which makes the expected line the same in either
  // order.
  check.curAngle = 355.0f;

  if (GetParam() == AnswerOrder::BeforeTheHandsStep) {
    press->RunEvents();
  } else {
    // The delay of one frame makes the call due in the very frame in which the hand passes the
    // turn.
    press->Invoke("RunEvents", kDt);
  }
  world.Frame(kDt);

  EXPECT_EQ(LogCount("Поздно"), 1);
  // A second rating would take another 10 and leave 80.
  EXPECT_EQ(timeLeft(), 90.0f);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Puffs().size(), 1u);
  // Shows that the timed call is no longer pending, so the single rating does not come from an
  // answer still waiting to be made.
  EXPECT_FALSE(press->IsInvoking());
  EXPECT_FALSE(shown());
}

INSTANTIATE_TEST_SUITE_P(SkillcheckOrders, SkillcheckSameFrame,
                         ::testing::Values(AnswerOrder::BeforeTheHandsStep,
                                           AnswerOrder::AfterTheHandsStep),
                         [](const ::testing::TestParamInfo<AnswerOrder>& info) {
                           return std::string(NameOf(info.param));
                         });

TEST_F(SkillcheckTest, MissesPlayOneOfFourSoundsAndPuffInFrontOfTheCharacter) {
  // Puffs of all three kinds are expected at the place of Puk_1, although the templates stand
  // apart. The camera is on the negative z side, so taking 0.03 off z brings the puff nearer to
  // it.
  const glm::vec3 at = world.Find("Player")->FindChild("Puk_1")->transform().position() -
                       glm::vec3(0.0f, 0.0f, 0.03f);
  std::set<std::string> sounds;
  std::set<std::string> puffs;
  for (std::uint64_t seed = 1; seed <= 24; ++seed) {
    // Reseeding each round makes the draws repeatable; the 24 seeds together must reach all four
    // sounds and all three puffs.
    world.random().Seed(seed);
    Skillcheck& check = Spawn();
    world.Frame(kDt);
    // The hand still stands at 0, before the zone, so each round is an early miss.
    check.Interact();
    world.Frame(kDt);
    ASSERT_FALSE(Sounds().empty());
    sounds.insert(Sounds().back());
    const auto made = Puffs();
    ASSERT_EQ(made.size(), 1u);
    puffs.insert(made[0]->name());
    EXPECT_EQ(made[0]->transform().position(), at);
    EXPECT_EQ(made[0]->parent(), nullptr);
    EXPECT_TRUE(made[0]->GetComponent<engine::ParticleSystem>()->isPlaying());
    // The puff must be gone before the next round, which expects to find exactly one.
    Step(world, 20, kDt);  // 5 s later the puff is gone
    EXPECT_TRUE(Puffs().empty());
  }
  EXPECT_EQ(sounds, (std::set<std::string>{"s7", "s8", "s9", "s10"}));
  EXPECT_EQ(puffs, (std::set<std::string>{"Puk_1(Clone)", "Puk_2(Clone)", "Puk_3(Clone)"}));
  EXPECT_EQ(record().totalSkill, 24);
  // 24 misses at 10 s each; the time runs on below zero, as a miss does not stop it there.
  EXPECT_EQ(timeLeft(), 100.0f - 240.0f);
}

TEST_F(SkillcheckTest, AGreatAnswerAddsFiveSecondsAndLeavesTheCapToTheCountdown) {
  Skillcheck& check = Spawn();
  world.Frame(kDt);
  check.curAngle = 110.0f;
  check.Interact();
  // Read without another frame, so the bonus has to be added within Interact itself.
  EXPECT_EQ(timeLeft(), 105.0f);
}

TEST_F(SkillcheckTest, ASkillcheckWithoutItsCameraIsStillCounted) {
  world.Destroy(world.Find("Main Camera"));
  // Lets a frame pass after the removal, so the check starts in a level that has no camera.
  world.Frame(kDt);
  Skillcheck& check = Spawn();
  world.Frame(kDt);
  EXPECT_EQ(record().totalSkill, 1);
  EXPECT_TRUE(world.log().Contains("Main Camera"));
  // The follow stays off, as it was spawned, because there is no camera for it to go after.
  EXPECT_FALSE(check.GetComponent<game::Follow>()->enabled());
}

}  // namespace
