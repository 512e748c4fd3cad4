/*
 * Checks how ad requests are recorded and how a rewarded video pays out. A rewarded request names
 * an object and an operation; GrantReward, or in desktop mode the passing of time, looks up that
 * object and calls the operation on a component that has it. The fixture puts a Recorder and an
 * AdProbe on one object, Timer, and the probe counts the rewards that arrive.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/Registry.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/AdBridge.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::AdBridge;
using engine::AdKind;
using testing_support::Recorder;
using testing_support::Step;

namespace {

// Stands for the game component that receives a reward.
class AdProbe : public engine::Component {
 public:
  int rewards = 0;
  void AddTime() { ++rewards; }
};

class AdBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    // The registry is shared by the process while SetUp runs for each test, so the probe is
    // registered just once.
    static std::once_flag once;
    std::call_once(once, [] {
      engine::Registry::Get().Register<AdProbe>("AdProbe").Op("AddTime", &AdProbe::AddTime);
    });
    // The first component has no AddTime, so the reward has to look past it.
    engine::GameObject* timer = world.CreateObject("Timer");
    timer->AddComponent<Recorder>();
    probe = timer->AddComponent<AdProbe>();
  }
  // The world comes first because ads is a reference taken from it.
  engine::World world;
  AdBridge& ads = world.Service<AdBridge>();
  AdProbe* probe = nullptr;
};

TEST_F(AdBridgeTest, RequestsAreRecordedInOrder) {
  ads.RequestStartGameAd();
  Step(world, 1, 0.5f);
  ads.RequestNativeAd();
  ads.RequestPauseAd();
  ads.RequestRewardedVideo("time", "Timer", "AddTime");
  ads.RequestDeathAd();

  const auto& r = ads.requests();
  ASSERT_EQ(r.size(), 5u);
  const std::vector<AdKind> kinds{r[0].kind, r[1].kind, r[2].kind, r[3].kind, r[4].kind};
  EXPECT_EQ(kinds, (std::vector<AdKind>{AdKind::StartGame, AdKind::Native, AdKind::Pause,
                                        AdKind::RewardedVideo, AdKind::Death}));
  EXPECT_EQ(r[3].reward, "time");
  EXPECT_EQ(r[3].object, "Timer");
  EXPECT_EQ(r[3].operation, "AddTime");
  // Requests carry the unscaled time: the first came before the step of 0.5 s, the second after
  // it.
  EXPECT_DOUBLE_EQ(r[0].unscaledTime, 0.0);
  EXPECT_DOUBLE_EQ(r[1].unscaledTime, 0.5);
  EXPECT_TRUE(world.log().Contains("ad: death ad requested"));
  // The death ad asked for later doesn't cancel the waiting reward.
  EXPECT_TRUE(ads.rewardPending());
}

TEST_F(AdBridgeTest, GrantRewardCallsTheNamedOperationOnce) {
  ads.RequestRewardedVideo("time", "Timer", "AddTime");
  Step(world, 200, 0.05f);
  EXPECT_EQ(probe->rewards, 0);  // a recording bridge waits to be told
  EXPECT_TRUE(ads.GrantReward());
  EXPECT_EQ(probe->rewards, 1);
  EXPECT_FALSE(ads.rewardPending());
  // The first grant used up the pending video, so a second one finds nothing and pays nothing.
  EXPECT_FALSE(ads.GrantReward());
  EXPECT_EQ(probe->rewards, 1);
  EXPECT_TRUE(world.log().Contains("no rewarded video is playing"));
}

struct LostReward : testing_support::NamedCase {
  const char* object;
  const char* operation;
  const char* expected;
};

class AdBridgeLostRewardTest : public AdBridgeTest,
                               public ::testing::WithParamInterface<LostReward> {};

TEST_P(AdBridgeLostRewardTest, ReceiverThatCannotBeFoundIsLogged) {
  // Hidden has the operation but is inactive, so the lookup by name must pass it over.
  world.CreateObject("Hidden")->AddComponent<AdProbe>()->gameObject().SetActive(false);
  ads.RequestRewardedVideo("time", GetParam().object, GetParam().operation);
  EXPECT_FALSE(ads.GrantReward());
  EXPECT_TRUE(world.log().Contains(GetParam().expected));
  EXPECT_EQ(probe->rewards, 0);
  // A reward that can't be delivered is dropped, not kept for another try.
  EXPECT_FALSE(ads.rewardPending());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdBridgeLostRewardTest,
    ::testing::Values(LostReward{"NoSuchObject", "Nobody", "AddTime", "no active object 'Nobody'"},
                      LostReward{"InactiveObject", "Hidden", "AddTime",
                                 "no active object 'Hidden'"},
                      LostReward{"NoSuchOperation", "Timer", "AddLives",
                                 "has no component with the operation 'AddLives'"},
                      // Recorder.Add wants a number, which a reward cannot give.
                      LostReward{"OperationWantsAnArgument", "Timer", "Add",
                                 "has no component with the operation 'Add'"}),
    testing_support::CaseName{});

TEST_F(AdBridgeTest, DesktopVideoGrantsAfterRealTimeWhileTheGameIsPaused) {
  ads.mode = AdBridge::Mode::Desktop;
  world.clock().timeScale = 0.0f;
  ads.RequestRewardedVideo("time", "Timer", "AddTime");
  // 1.5 s of real time isn't enough; the fourth step reaches 2 s and pays. With timeScale 0 the
  // game clock stays at 0 meanwhile.
  Step(world, 3, 0.5f);
  EXPECT_EQ(probe->rewards, 0);
  EXPECT_TRUE(ads.rewardPending());
  Step(world, 1, 0.5f);
  EXPECT_EQ(probe->rewards, 1);
  EXPECT_FLOAT_EQ(world.clock().time(), 0.0f);
  Step(world, 100, 0.5f);
  EXPECT_EQ(probe->rewards, 1);
}

TEST_F(AdBridgeTest, ErrorInTheReceivingOperationIsLogged) {
  ads.RequestRewardedVideo("time", "Timer", "Fail");
  // True means that the operation was found and called, even though it failed.
  EXPECT_TRUE(ads.GrantReward());
  EXPECT_TRUE(world.log().Contains("Fail was called"));
}

}  // namespace
