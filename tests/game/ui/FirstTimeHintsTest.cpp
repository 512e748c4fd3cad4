/*
 * Tests the on-screen hints that tell a new player which controls to use, in a small world with
 * three hint groups of one text per input device. A test builds the hints, creates objects with
 * the names the hints react to, runs frames, and compares the one visible text, written as
 * "group/device", with the expected one. Times are counted in frames of fixed length, so the sums
 * in the tests depend on how many frames each helper runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/ui/FirstTimeHints.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using engine::InputDevice;
using engine::InputEvent;
using engine::Key;
using game::FirstTimeHints;

namespace {

constexpr float kDt = 0.02f;

// The hints of a HUD: three hints, each with a text per device, all hidden.
class FirstTimeHintsFixture {
 protected:
  // Keeps the root switched off until showHints is set and the groups exist, so the component
  // becomes active on a complete tree. No frame runs here, which lets a test still change the
  // times before the first one.
  void Build(bool showHints) {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir / "app");
    engine::GameObject* root = world.CreateObject("Hints");
    root->SetActive(false);
    hints = root->AddComponent<FirstTimeHints>();
    hints->showHints = showHints;
    for (const char* hint : {"Controls", "Skillcheck", "ToiletBar"}) {
      engine::GameObject* group = world.CreateObject(hint, root);
      group->SetActive(false);
      for (const char* device : {"Keyboard", "Gamepad", "Touch"}) world.CreateObject(device, group);
    }
    root->SetActive(true);
  }

  // Runs whole frames and drops a remainder: 2.5 seconds is 125 frames, 0.5 seconds is 25.
  void Step(float seconds) { testing_support::Step(world, static_cast<int>(seconds / kDt), kDt); }
  void Press(InputDevice device) {
    world.Service<engine::Input>().Push(InputEvent::KeyDown(Key::Space).From(device));
    world.Frame(kDt);
    world.Service<engine::Input>().Push(InputEvent::KeyUp(Key::Space).From(device));
    world.Frame(kDt);
  }

  // "Controls/Touch" and the like when one text is on screen, "" when none, "several" else.
  std::string Shown() const {
    std::string shown;
    int count = 0;
    for (const auto& group : hints->gameObject().children()) {
      for (const auto& text : group->children()) {
        // The group and the root must be on too, so a text left on inside a hidden group does not
        // count.
        if (!text->activeInHierarchy()) continue;
        ++count;
        shown = group->name() + "/" + text->name();
      }
    }
    return count > 1 ? "several" : shown;
  }

  testing_support::TempDir dir;
  // Declared after dir and so destroyed before it, as its folders point there.
  engine::World world;
  FirstTimeHints* hints = nullptr;
};

// The shared fixture is no gtest Test itself, because TestWithParam already brings that base for
// the parameterised classes.
class FirstTimeHintsTest : public FirstTimeHintsFixture, public ::testing::Test {};

struct DeviceCase : testing_support::NamedCase {
  InputDevice device;
  const char* text;
};

class FirstTimeHintsDeviceTest : public FirstTimeHintsFixture,
                                 public ::testing::TestWithParam<DeviceCase> {};

// The level starts with the controls of the device the player last pressed on, and the first
// skillcheck and toilet bar are explained for that device too.
TEST_P(FirstTimeHintsDeviceTest, EachHintNamesTheControlsOfTheDeviceInUse) {
  // Pushed before the hints exist and before any frame, so the first frame already finds this
  // device in use.
  world.Service<engine::Input>().Push(InputEvent::KeyDown(Key::Space).From(GetParam().device));
  Build(true);
  world.Frame(kDt);
  EXPECT_EQ(Shown(), std::string("Controls/") + GetParam().text);
  world.CreateObject("Skillcheck(Clone)");
  world.Frame(kDt);
  // Shown would give "several" if the controls were still up, so this also checks that a new hint
  // replaces the one before.
  EXPECT_EQ(Shown(), std::string("Skillcheck/") + GetParam().text);
  world.CreateObject("Прогресс_туалета(Clone)");
  world.Frame(kDt);
  EXPECT_EQ(Shown(), std::string("ToiletBar/") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Devices, FirstTimeHintsDeviceTest,
                         ::testing::Values(DeviceCase{"Keyboard", InputDevice::Keyboard,
                                                      "Keyboard"},
                                           DeviceCase{"Gamepad", InputDevice::Gamepad, "Gamepad"},
                                           DeviceCase{"Touch", InputDevice::Touch, "Touch"}),
                         testing_support::CaseName());

TEST_F(FirstTimeHintsTest, TheControlsGoAfterTheirTimeAndFollowADeviceTakenUpMeanwhile) {
  Build(true);
  hints->controlsTime = 3.0f;
  world.Frame(kDt);
  EXPECT_EQ(Shown(), "Controls/Keyboard");
  Press(InputDevice::Gamepad);
  EXPECT_EQ(Shown(), "Controls/Gamepad");
  // After this, 128 frames have run, 2.56 seconds of the 3; the next 25 bring it to 3.06.
  Step(2.5f);
  EXPECT_EQ(Shown(), "Controls/Gamepad");
  Step(0.5f);
  EXPECT_EQ(Shown(), "");
}

struct ExplainedCase : testing_support::NamedCase {
  const char* copy;
  const char* hint;
};

class FirstTimeHintsOnceTest : public FirstTimeHintsFixture,
                               public ::testing::TestWithParam<ExplainedCase> {};

// The first skillcheck and the first toilet bar are explained; the ones after them are not.
TEST_P(FirstTimeHintsOnceTest, IsExplainedTheFirstTimeOnly) {
  Build(true);
  hints->controlsTime = 1.0f;
  hints->hintTime = 2.0f;
  Step(1.5f);
  ASSERT_EQ(Shown(), "");
  engine::GameObject* first = world.CreateObject(GetParam().copy);
  world.Frame(kDt);
  EXPECT_EQ(Shown(), std::string(GetParam().hint) + "/Keyboard");
  // Makes the next copy a new object of the same name. The 2.5 seconds outlast hintTime, so the
  // screen is empty before that copy appears.
  world.Destroy(first);
  Step(2.5f);
  EXPECT_EQ(Shown(), "");
  world.CreateObject(GetParam().copy);
  Step(0.5f);
  EXPECT_EQ(Shown(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Explanations, FirstTimeHintsOnceTest,
    ::testing::Values(ExplainedCase{"Skillcheck", "Skillcheck(Clone)", "Skillcheck"},
                      ExplainedCase{"ToiletBar", "Прогресс_туалета(Clone)", "ToiletBar"}),
    testing_support::CaseName());

// A level that does not switch them on shows none.
TEST_F(FirstTimeHintsTest, AreOffUnlessTheLevelSwitchesThemOn) {
  Build(false);
  world.Frame(kDt);
  world.CreateObject("Skillcheck(Clone)");
  world.CreateObject("Прогресс_туалета(Clone)");
  Step(0.5f);
  EXPECT_EQ(Shown(), "");
  // A skillcheck seen while the hints are off does not use up its explanation.
  EXPECT_FALSE(hints->skillcheckExplained);
}

}  // namespace
