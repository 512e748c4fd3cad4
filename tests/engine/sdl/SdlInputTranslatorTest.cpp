// Synthetic SDL events through SDL's own queue, on the dummy video driver: every device reaches
// the same input state as the keyboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/sdl/SdlInputTranslator.h"
#include "tests/support/CaseName.h"

using engine::Input;
using engine::Key;

namespace {

// Matches the reference screen the finger points are given in, so a point such as (480, 270) is
// the middle in both.
constexpr glm::ivec2 kWindow{960, 540};

// The empty braces zero the event. The scancode alone names the key; keysym.sym stays 0.
SDL_Event KeyEvent(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  return e;
}

// Moves the left stick's horizontal axis. SDL's range is lopsided, from -32768 to 32767, with 0 at
// the centre.
SDL_Event StickEvent(Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = value;
  return e;
}

SDL_Event PadButton(SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// A finger at a point of the reference screen (from its bottom left) on a 960x540 window.
SDL_Event FingerEvent(glm::vec2 at, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  // Press and release carry the same finger id, so a later release ends this very touch.
  e.tfinger.fingerId = 4;
  e.tfinger.x = at.x / kWindow.x;
  // SDL gives a finger's place as shares of the window from its top left, so y is turned over: a
  // point 84 up becomes (540 - 84) / 540, about 0.844.
  e.tfinger.y = (kWindow.y - at.y) / kWindow.y;
  return e;
}

// Takes window points from the top left, unlike FingerEvent. The which field stays 0 until a test
// marks the event as made from a touch.
SDL_Event MouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event TextEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}

// What the game reads in the frame after the events.
struct State {
  float horizontal = 0.0f;
  bool space = false;
  bool escape = false;
  bool back = false;
  bool pointer = false;
  std::string typed;

  // The axis is compared exactly, with no tolerance, so an expected value has to be the very float
  // the input gives.
  bool operator==(const State&) const = default;
};

// The other fields stay idle, so a case also fails when its events set something besides the axis.
State Steering(float horizontal) {
  State s;
  s.horizontal = horizontal;
  return s;
}
// A key other than these three gives the idle state, which would match input that did nothing.
State Holding(Key key) {
  State s;
  s.space = key == Key::Space;
  s.escape = key == Key::Escape;
  s.back = key == Key::Back;
  return s;
}
State Pointing() {
  State s;
  s.pointer = true;
  return s;
}
State Typed(std::string text) {
  State s;
  s.typed = std::move(text);
  return s;
}

void PrintTo(const State& s, std::ostream* out) {
  *out << "{horizontal " << s.horizontal << ", space " << s.space << ", escape " << s.escape
       << ", back " << s.back << ", pointer " << s.pointer << ", typed '" << s.typed << "'}";
}

struct Case : testing_support::NamedCase {
  std::vector<SDL_Event> events;
  State expected;
};

class SdlInputTranslatorTest : public ::testing::TestWithParam<Case> {
 protected:
  // Runs once before the suite's tests. The variable has to be set before SDL_Init, which picks
  // the video driver.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0)
        << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  // Through SDL's queue and out again, as a running game receives them.
  void Deliver(std::vector<SDL_Event> events) {
    // Drops what is still queued, such as events SDL raised while starting, so it does not reach
    // the translator with the given ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator.Handle(e, kWindow, input);
    // The frame runs after the whole batch is translated, so events delivered together count as
    // one frame's input.
    world.Frame(0.02f);
  }

  // The values fill State by position, so they must keep the order of its fields.
  State Read() const {
    return {input.GetAxis("Horizontal"), input.GetKey(Key::Space), input.GetKey(Key::Escape),
            input.GetKey(Key::Back),     input.pointerHeld(),      input.inputString()};
  }

  engine::World world;
  Input& input = world.Service<Input>();
  engine::SdlInputTranslator translator;
};

TEST_P(SdlInputTranslatorTest, ReachesTheInputLayer) {
  Deliver(GetParam().events);
  EXPECT_EQ(Read(), GetParam().expected);
}

// A full push to the left, -32768 / 32767, is slightly beyond -1 and must still read as exactly
// -1. A stick at 3000, about 0.09, must read as 0. A press and release within one frame still
// steer in that frame, and two text events join into one string. The touch buttons expect no
// pointer, since only a finger beside them counts as pointing.
INSTANTIATE_TEST_SUITE_P(
    Devices, SdlInputTranslatorTest,
    ::testing::Values(
        Case{"RightArrow", {KeyEvent(SDL_SCANCODE_RIGHT, true)}, Steering(1)},
        Case{"LeftArrow", {KeyEvent(SDL_SCANCODE_LEFT, true)}, Steering(-1)},
        Case{"KeyA", {KeyEvent(SDL_SCANCODE_A, true)}, Steering(-1)},
        Case{"KeyD", {KeyEvent(SDL_SCANCODE_D, true)}, Steering(1)},
        Case{"ArrowPressedAndReleased",
             {KeyEvent(SDL_SCANCODE_RIGHT, true), KeyEvent(SDL_SCANCODE_RIGHT, false)},
             Steering(1)},
        Case{"SpaceKey", {KeyEvent(SDL_SCANCODE_SPACE, true)}, Holding(Key::Space)},
        Case{"EscapeKey", {KeyEvent(SDL_SCANCODE_ESCAPE, true)}, Holding(Key::Escape)},
        Case{"AndroidBack", {KeyEvent(SDL_SCANCODE_AC_BACK, true)}, Holding(Key::Back)},
        Case{"TypedDigits", {TextEvent("40"), TextEvent("5")}, Typed("405")},
        Case{"StickRight", {StickEvent(32767)}, Steering(1)},
        Case{"StickLeft", {StickEvent(-32768)}, Steering(-1)},
        Case{"StickHalfLeft", {StickEvent(-16384)}, Steering(-16384.0f / 32767.0f)},
        Case{"StickResting", {StickEvent(3000)}, {}},
        Case{"DpadLeft", {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, Steering(-1)},
        Case{"DpadRightOverStickLeft",
             {StickEvent(-32768), PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)},
             Steering(1)},
        Case{"PadSouthButton", {PadButton(SDL_CONTROLLER_BUTTON_A, true)}, Holding(Key::Space)},
        Case{"PadStart", {PadButton(SDL_CONTROLLER_BUTTON_START, true)}, Holding(Key::Escape)},
        Case{"TouchRightButton", {FingerEvent({220, 84}, true)}, Steering(1)},
        Case{"TouchLeftButton", {FingerEvent({84, 84}, true)}, Steering(-1)},
        Case{"TouchActionButton", {FingerEvent({876, 84}, true)}, Holding(Key::Space)},
        Case{"TouchPauseButton", {FingerEvent({906, 486}, true)}, Holding(Key::Escape)},
        Case{"TouchOffTheButtons", {FingerEvent({480, 270}, true)}, Pointing()},
        Case{"MouseButton", {MouseButton(480, 270, true)}, Pointing()}),
    testing_support::CaseName());

// Each device's presses say which device is in use, so hints can name its controls.
TEST_F(SdlInputTranslatorTest, NamesTheDeviceThatPressed) {
  using engine::InputDevice;
  // The rows share one world and translator. After the first, each row expects another device than
  // the row before, so a press that failed to switch the device would be noticed.
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    InputDevice device;
  } cases[] = {
      {"PadButton", {PadButton(SDL_CONTROLLER_BUTTON_A, true)}, InputDevice::Gamepad},
      {"Keyboard", {KeyEvent(SDL_SCANCODE_SPACE, true)}, InputDevice::Keyboard},
      {"PadStick", {StickEvent(32767)}, InputDevice::Gamepad},
      {"Mouse", {MouseButton(480, 270, true)}, InputDevice::Keyboard},
      {"TouchButton", {FingerEvent({876, 84}, true)}, InputDevice::Touch},
      {"DpadLeft", {PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, InputDevice::Gamepad},
      {"TouchOffTheButtons", {FingerEvent({480, 270}, true)}, InputDevice::Touch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(c.events);
    EXPECT_EQ(input.lastDevice(), c.device);
    // Let go of everything for the next case.
    for (SDL_Event e : c.events) {
      // Only the type is rewritten in this copy, so the release keeps the key, button, finger id
      // and position of its press.
      if (e.type == SDL_FINGERDOWN) e.type = SDL_FINGERUP;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) e.type = SDL_CONTROLLERBUTTONUP;
      if (e.type == SDL_KEYDOWN) e.type = SDL_KEYUP;
      if (e.type == SDL_MOUSEBUTTONDOWN) e.type = SDL_MOUSEBUTTONUP;
      // A stick has no release event; it is let go by moving back to the centre.
      if (e.type == SDL_CONTROLLERAXISMOTION) e.caxis.value = 0;
      Deliver({e});
    }
  }
}

TEST_F(SdlInputTranslatorTest, ReleasesComeThroughInTheNextFrame) {
  // Both presses end in the frame they began in, where they still count, so it takes one more
  // frame without events to come back to idle.
  Deliver({KeyEvent(SDL_SCANCODE_D, true), KeyEvent(SDL_SCANCODE_D, false),
           PadButton(SDL_CONTROLLER_BUTTON_A, true), PadButton(SDL_CONTROLLER_BUTTON_A, false)});
  Deliver({});
  EXPECT_EQ(Read(), State{});
  // Here the release arrives in a frame of its own and takes effect in that same frame, without an
  // empty one after it.
  Deliver({StickEvent(32767)});
  Deliver({StickEvent(0)});
  EXPECT_EQ(Read(), State{});
  Deliver({FingerEvent({876, 84}, true)});
  Deliver({FingerEvent({876, 84}, false)});
  EXPECT_EQ(Read(), State{});
}

// The pointer's screen is 540 high and as wide as the picture; (0, 0) is its bottom left. An
// upright window shows the picture in a 4:3 band across its middle.
TEST_F(SdlInputTranslatorTest, TheMouseLandsOnThePointersScreenOfAnyWindow) {
  // The scale is 540 over the picture's height: 0.5 for 1920x1080, so x 960 lands on 480. In the
  // 540x1170 window the 4:3 band is 405 high and runs from 382 to 787, with the odd half point
  // dropped. A click at y 584 is thus 203 above its bottom, and 203 * 540 / 405 gives 270.6667.
  const struct {
    const char* name;
    glm::ivec2 window;
    glm::ivec2 at;        // window points
    glm::vec2 onPointer;  // where it lands on the pointer's screen
  } cases[] = {
      {"BottomMiddleOf16By9", {1920, 1080}, {960, 1080}, {480, 0}},
      {"TopRightOf4By3", {1024, 768}, {1024, 0}, {720, 540}},
      {"TopRightOf21By9", {2520, 1080}, {2520, 0}, {1260, 540}},
      {"BottomRightOfAnUprightBand", {540, 1170}, {540, 787}, {720, 0}},
      {"MiddleOfAnUprightBand", {540, 1170}, {270, 584}, {360, 270.6667f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Event down = MouseButton(c.at.x, c.at.y, true);
    SDL_Event up = MouseButton(c.at.x, c.at.y, false);
    // Pushed here and not through Deliver, which translates with kWindow instead of the row's
    // window.
    SDL_PushEvent(&down);
    SDL_Event e;
    while (SDL_PollEvent(&e)) translator.Handle(e, c.window, input);
    world.Frame(0.02f);
    EXPECT_TRUE(input.pointerDown());
    EXPECT_NEAR(input.pointerPosition().x, c.onPointer.x, 1e-3f);
    EXPECT_NEAR(input.pointerPosition().y, c.onPointer.y, 1e-3f);
    // Let go before the next row, so that its press is a new one and pointerDown reports it.
    SDL_PushEvent(&up);
    while (SDL_PollEvent(&e)) translator.Handle(e, c.window, input);
    world.Frame(0.02f);
  }
}

// The keys a menu's focus moves and backs out with, from the keyboard and the pad.
TEST_F(SdlInputTranslatorTest, TheMenusKeysComeFromTheKeyboardAndThePad) {
  const struct {
    const char* name;
    SDL_Event event;
    Key key;
  } cases[] = {
      {"Tab", KeyEvent(SDL_SCANCODE_TAB, true), Key::Tab},
      {"DpadUp", PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true), Key::Up},
      {"DpadDown", PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true), Key::Down},
      {"DpadLeft", PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Key::Left},
      {"DpadRight", PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true), Key::Right},
      {"PadEastButton", PadButton(SDL_CONTROLLER_BUTTON_B, true), Key::Back},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver({c.event});
    EXPECT_TRUE(input.GetKeyDown(c.key));
    SDL_Event up = c.event;
    // The rows hold key and pad button events only; the other branch reads the event as a pad
    // button, so a row of another kind would need its own branch.
    if (up.type == SDL_KEYDOWN) {
      up = KeyEvent(up.key.keysym.scancode, false);
    } else {
      up = PadButton(static_cast<SDL_GameControllerButton>(up.cbutton.button), false);
    }
    Deliver({up});
    EXPECT_FALSE(input.GetKey(c.key));
  }
}

TEST_F(SdlInputTranslatorTest, ATouchAlsoReportedAsAMouseIsOnePress) {
  // The two events lie apart on purpose. The finger is on the left button and the mouse in the
  // open middle, so a mouse press that counted would set the pointer and break the comparison with
  // Steering(-1).
  SDL_Event mouse = MouseButton(480, 270, true);
  mouse.button.which = SDL_TOUCH_MOUSEID;
  Deliver({FingerEvent({84, 84}, true), mouse});
  EXPECT_EQ(Read(), Steering(-1));
  EXPECT_TRUE(translator.touch().touchSeen());
}

}  // namespace
