/*
 * Pushes raw events into the engine's input service, runs a frame and checks what the queries then
 * report. An event becomes visible through the frame that follows its Push, so the tests alternate
 * between pushing, stepping and asking. Several of them pin down what happens when more changes
 * arrive than one frame can show. The rest cover the horizontal axis, typed text, quitting, key
 * names and the device last used.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

using engine::Input;
using engine::InputEvent;
using engine::Key;
using engine::World;

namespace {

class InputTest : public ::testing::Test {
 protected:
  void Frame() { world.Frame(0.1f); }

  World world;
  Input& input = world.Service<Input>();
};

TEST_F(InputTest, KeyIsDownOnlyInTheFirstFrameOfAHoldAndUpOnlyInTheFirstFrameAfter) {
  // Down is true for one frame only, while GetKey stays true until the release. In the release
  // frame GetKey is already false and only GetKeyUp reports the key.
  input.Push(InputEvent::KeyDown(Key::Right));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Right));
  EXPECT_TRUE(input.GetKey(Key::Right));
  EXPECT_FALSE(input.GetKeyUp(Key::Right));
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::Right));
  EXPECT_TRUE(input.GetKey(Key::Right));
  input.Push(InputEvent::KeyUp(Key::Right));
  Frame();
  EXPECT_TRUE(input.GetKeyUp(Key::Right));
  EXPECT_FALSE(input.GetKey(Key::Right));
  Frame();
  EXPECT_FALSE(input.GetKeyUp(Key::Right));
  EXPECT_FALSE(input.GetKeyDown(Key::Left));
}

TEST_F(InputTest, HorizontalAxisJumpsWithArrowsAndAdAndOppositeKeysCancel) {
  struct Case {
    std::vector<Key> held;
    float axis;
  };
  // Two keys for the same side give -1 and not -2, opposite sides cancel even across arrows and
  // letters, and W and S do not touch this axis.
  const std::vector<Case> cases = {
      {{}, 0.0f},
      {{Key::Left}, -1.0f},
      {{Key::Right}, 1.0f},
      {{Key::A}, -1.0f},
      {{Key::D}, 1.0f},
      {{Key::Left, Key::A}, -1.0f},
      {{Key::Left, Key::Right}, 0.0f},
      {{Key::A, Key::D}, 0.0f},
      {{Key::Left, Key::D}, 0.0f},
      {{Key::W, Key::S}, 0.0f},
  };
  for (const Case& c : cases) {
    for (Key key : c.held) input.Push(InputEvent::KeyDown(key));
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), c.axis) << "keys held: " << c.held.size();
    for (Key key : c.held) input.Push(InputEvent::KeyUp(key));
    // Lets the releases land before the next case. Without this frame, going from Left and A to
    // Left and Right would put Left's new down behind its pending up, and the axis would read 1
    // instead of 0.
    Frame();
  }
}

TEST_F(InputTest, StickFeedsTheAxisWhenNoKeyIsHeld) {
  input.Push(InputEvent::Stick(0.5f));
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
  // A held key replaces the stick rather than adding to it: 0.5 and Left give -1, not -0.5.
  input.Push(InputEvent::KeyDown(Key::Left));
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
  input.Push(InputEvent::KeyUp(Key::Left));
  // Once the key is released the stick counts again, and its value is limited to the axis range,
  // so -3 reads as -1.
  input.Push(InputEvent::Stick(-3.0f));
  Frame();
  EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, UnknownAxisThrowsNamingIt) {
  try {
    input.GetAxis("Vertical");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("'Vertical'"));
  }
}

TEST_F(InputTest, AnyKeyDownCoversKeysAndThePointerButton) {
  Frame();
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_FALSE(input.anyKey());
  input.Push(InputEvent::KeyDown(Key::Digit7));
  Frame();
  EXPECT_TRUE(input.anyKeyDown());
  Frame();
  EXPECT_FALSE(input.anyKeyDown());
  EXPECT_TRUE(input.anyKey());
  input.Push(InputEvent::KeyUp(Key::Digit7));
  // The digit is released in the same frame as the pointer goes down, so both answers below can
  // only come from the pointer button.
  input.Push(InputEvent::PointerDown({10, 20}));
  Frame();
  EXPECT_TRUE(input.anyKeyDown());
  EXPECT_TRUE(input.anyKey());
}

TEST_F(InputTest, TapBetweenTwoFramesIsDownForOneFrameWithoutHoldingUpOtherKeys) {
  // The release of Space has to wait a frame, or the tap would go unseen. Left, pushed after it,
  // does not wait: each key is held back only by its own changes.
  input.Push(InputEvent::KeyDown(Key::Space));
  input.Push(InputEvent::KeyUp(Key::Space));
  input.Push(InputEvent::KeyDown(Key::Left));
  input.Push(InputEvent::PointerDown({1, 2}));
  input.Push(InputEvent::PointerUp({3, 4}));
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKeyDown(Key::Left));
  EXPECT_TRUE(input.pointerDown());
  // A waiting pointer release keeps its position with it. The frame that shows the press therefore
  // reports (1, 2), and (3, 4) arrives with the release.
  EXPECT_EQ(input.pointerPosition(), glm::vec2(1, 2));
  Frame();
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Left));
  EXPECT_TRUE(input.pointerUp());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(3, 4));
}

// Down, up and down again between two frames: the key goes down, and in the next frame what
// waited (the tap's end and the new down) shows where it ended, held, never later than that.
TEST_F(InputTest, ChangesFasterThanFramesLandInTheNextFrameAsTheirLastState) {
  for (auto event : {InputEvent::KeyDown(Key::Space), InputEvent::KeyUp(Key::Space),
                     InputEvent::KeyDown(Key::Space), InputEvent::PointerDown({1, 2}),
                     InputEvent::PointerUp({3, 4}), InputEvent::PointerDown({5, 6})}) {
    input.Push(event);
  }
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.pointerDown());
  // In frame 2 the waiting up and down are applied together and leave the key held, with no second
  // down reported. Frame 3 shows that nothing is still queued.
  for (int frame = 2; frame <= 3; ++frame) {
    Frame();
    EXPECT_TRUE(input.GetKey(Key::Space) && !input.GetKeyDown(Key::Space)) << "frame " << frame;
    EXPECT_TRUE(input.pointerHeld() && !input.pointerDown()) << "frame " << frame;
  }
  EXPECT_EQ(input.pointerPosition(), glm::vec2(5, 6));
}

TEST_F(InputTest, PointerPressHoldAndRelease) {
  input.Push(InputEvent::PointerMove({100, 200}));
  Frame();
  EXPECT_EQ(input.pointerPosition(), glm::vec2(100, 200));
  EXPECT_FALSE(input.pointerHeld());
  input.Push(InputEvent::PointerDown({480, 270}));
  Frame();
  EXPECT_TRUE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), glm::vec2(480, 270));
  Frame();
  EXPECT_FALSE(input.pointerDown());
  EXPECT_TRUE(input.pointerHeld());
  // The release carries a position of its own, and like a key's, the pointer's up lasts for a
  // single frame.
  input.Push(InputEvent::PointerUp({490, 280}));
  Frame();
  EXPECT_TRUE(input.pointerUp());
  EXPECT_FALSE(input.pointerHeld());
  Frame();
  EXPECT_FALSE(input.pointerUp());
}

TEST_F(InputTest, TextTypedInAFrameIsThatFramesInputString) {
  // Text events pushed before one frame are joined in order, even when a character has several
  // bytes. The string belongs to that frame alone and is empty again in the next.
  input.Push(InputEvent::Text("a"));
  input.Push(InputEvent::Text("\xC3\xA9"));
  Frame();
  EXPECT_EQ(input.inputString(), "a\xC3\xA9");
  Frame();
  EXPECT_EQ(input.inputString(), "");
}

TEST_F(InputTest, QuitEventRequestsQuit) {
  // A frame without events comes first, to show that the request stems from the Quit event.
  Frame();
  EXPECT_FALSE(world.quitRequested());
  input.Push(InputEvent::Quit());
  Frame();
  EXPECT_TRUE(world.quitRequested());
}

TEST_F(InputTest, KeyNamesAreReadWhateverTheirCase) {
  // Only case is forgiven. A trailing space is not trimmed, digits are named singly so "10" is no
  // key, and "back" and "backspace" are two different keys.
  const std::vector<std::pair<std::string, std::optional<Key>>> cases = {
      {"left", Key::Left},
      {"RIGHT", Key::Right},
      {"Space", Key::Space},
      {"escape", Key::Escape},
      {"enter", Key::Enter},
      {"a", Key::A},
      {"Z", Key::Z},
      {"7", Key::Digit7},
      {"up", Key::Up},
      {"back", Key::Back},
      {"backspace", Key::Backspace},
      {"spcae", std::nullopt},
      {"", std::nullopt},
      {"left ", std::nullopt},
      {"10", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(engine::KeyFromName(name), key) << name;
}

TEST_F(InputTest, EveryKeyNameReadsBackAsItsKey) {
  // Relies on the Key values running without gaps from 0 to kKeyCount - 1. Each key also needs a
  // name of its own: if two shared one, reading it back could return only one of them and the
  // other would fail here.
  for (std::size_t i = 0; i < engine::kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
  }
}

// The device in use is the one that last pressed something or moved the stick: letting go, a
// resting stick and a pointer that only moves do not change it.
TEST_F(InputTest, TheDeviceInUseIsTheOneThatLastPressedOrSteered) {
  using engine::InputDevice;
  // The keyboard is the answer before any event has arrived.
  EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard);
  input.Push(InputEvent::KeyDown(Key::Space).From(InputDevice::Gamepad));
  Frame();
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
  // None of these three counts as use, so the gamepad stays. The key up is for a key that was not
  // down, and the stick is at rest.
  input.Push(InputEvent::KeyUp(Key::Right));
  input.Push(InputEvent::Stick(0.0f));
  input.Push(InputEvent::PointerMove({10, 10}));
  Frame();
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
  input.Push(InputEvent::PointerDown({10, 10}).From(InputDevice::Touch));
  Frame();
  EXPECT_EQ(input.lastDevice(), InputDevice::Touch);
  input.Push(InputEvent::Stick(-1.0f).From(InputDevice::Gamepad));
  Frame();
  EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
  // A key event with no From counts as the keyboard's, which takes over from the gamepad here.
  input.Push(InputEvent::KeyDown(Key::Left));
  Frame();
  EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard);
}

}  // namespace
