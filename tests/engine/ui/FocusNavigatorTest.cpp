// The keyboard and gamepad focus of a menu: which button a sequence of keys lands on, what
// pressing and backing out do, and what the navigator leaves alone.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::GameObject;
using engine::InputEvent;
using engine::Key;

namespace {

// A stand-in for the game's button: writes the pointer hooks it gets as "<object>.<Event>".
class FakeButton : public engine::Component {
 public:
  // Shared by all buttons and pointed at the running test's list by SetUp. Note writes through it
  // unchecked, so it must be set before any pointer hook is called.
  static inline std::vector<std::string>* journal = nullptr;

  void OnPointerEnter() override { Note("Enter"); }
  void OnPointerExit() override { Note("Exit"); }
  void OnPointerDown() override { Note("Down"); }
  void OnPointerUp() override { Note("Up"); }

 private:
  void Note(const char* event) { journal->push_back(gameObject().name() + "." + event); }
};

void RegisterFakeButton() {
  // SetUp runs for each test, but the registry outlives them all, so the types are registered only
  // once.
  static std::once_flag once;
  std::call_once(once, [] {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
    engine::Registry::Get().Register<FakeButton>("FakeButton");
  });
}

using Events = std::vector<std::string>;

// A page on a 960x540 canvas, the centres of its buttons:
//   A (200,400)   B (500,400)   C (800,400)
//                     Muted (650,300): its button is switched off
//   D (200,200)   E (500,200)   Hidden (800,200): inactive
//   BackB (100,60)
// Picture (350,300) is an image without a button.
class FocusNavigatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFakeButton();
    FakeButton::journal = &journal;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    navigator = canvas->AddComponent<engine::FocusNavigator>();
    navigator->buttonType = "FakeButton";
    page = world.CreateObject("Page", canvas);
    // The order of creation matters: the first focus goes to the button placed first, which is A.
    // The first row also fixes the tuple type that the bare braces after it take.
    for (auto [name, x, y] : {std::tuple{"A", 200, 400},
                              {"B", 500, 400},
                              {"C", 800, 400},
                              {"D", 200, 200},
                              {"E", 500, 200},
                              {"Hidden", 800, 200},
                              {"Muted", 650, 300},
                              {"BackB", 100, 60}}) {
      Element(name, page, {x, y})->AddComponent<FakeButton>();
    }
    // Has an image like the buttons but no FakeButton, so the focus must pass over it on the way
    // between rows.
    Element("Picture", page, {350, 300});
    world.Find("Hidden")->SetActive(false);
    world.Find("Muted")->GetComponent<FakeButton>()->SetEnabled(false);
    outline = Element("Outline", canvas, {0, 0});
    // The outline is laid over the focused button, so it must not catch the pointer meant for the
    // button below it.
    outline->GetComponent<engine::Image>()->raycastTarget = false;
    outline->SetActive(false);
    navigator->outline = outline->ref();
    world.Frame(kDt);
  }
  void TearDown() override { FakeButton::journal = nullptr; }

  // Makes an image of 120x60 centred on the given point, without a button. A at (200, 400) thus
  // covers 140 to 260 across and 370 to 430 up.
  GameObject* Element(const char* name, GameObject* parent, glm::vec2 at) {
    GameObject* object = world.CreateObject(name, parent);
    object->transform().SetPosition({at, 0.0f});
    object->AddComponent<engine::RectTransform>()->size = {120, 60};
    object->AddComponent<engine::Image>();
    return object;
  }

  // One key pressed and let go, a frame each; gives what the buttons heard.
  Events Tap(Key key) {
    // Starts from an empty journal, so the result holds only what this key caused. Press and
    // release get separate frames so that the navigator meets them one after the other.
    journal.clear();
    input.Push(InputEvent::KeyDown(key));
    world.Frame(kDt);
    input.Push(InputEvent::KeyUp(key));
    world.Frame(kDt);
    return journal;
  }

  // Gives the null focus a name, so the tables can expect it like any button.
  std::string Focused() const {
    const GameObject* f = navigator->focused();
    return f ? f->name() : "nothing";
  }

  static constexpr float kDt = 1.0f / 60.0f;
  Events journal;
  engine::World world;
  engine::Input& input = world.Service<engine::Input>();
  engine::FocusNavigator* navigator = nullptr;
  GameObject* page = nullptr;
  GameObject* outline = nullptr;
};

struct KeysCase : testing_support::NamedCase {
  std::vector<Key> keys;
  const char* focused;
};

class FocusNavigatorKeys : public FocusNavigatorTest,
                           public ::testing::WithParamInterface<KeysCase> {};

TEST_P(FocusNavigatorKeys, LandOnTheExpectedButton) {
  for (Key key : GetParam().keys) Tap(key);
  EXPECT_EQ(Focused(), GetParam().focused);
}

// The first key only shows the focus on A, whatever key it is, so each sequence makes one move
// fewer than it has keys. Tab reads A, B, C, D, E, BackB, and the seventh Tab wraps to A. Down,
// Right, Down shows A, moves to B and then lands on E. Three times Down goes from A to D and on to
// BackB, though it stands further left.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FocusNavigatorKeys,
    ::testing::Values(
        KeysCase{"NoKeyNoFocus", {}, "nothing"},
        KeysCase{"TheFirstKeyShowsTheFirstButton", {Key::Right}, "A"},
        KeysCase{"RightMovesAlongTheRow", {Key::Right, Key::Right}, "B"},
        KeysCase{"TheRowsEndHoldsTheFocus", {Key::Right, Key::Right, Key::Right, Key::Right}, "C"},
        KeysCase{"DownGoesToTheRowBelow", {Key::Down, Key::Right, Key::Down}, "E"},
        KeysCase{"UpAtTheTopStays", {Key::Up, Key::Up}, "A"},
        KeysCase{"LeftComesBack", {Key::Tab, Key::Right, Key::Right, Key::Left}, "B"},
        KeysCase{"TabReadsRowByRow", {Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "D"},
        KeysCase{"TabWrapsToTheFirst",
                 {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab},
                 "A"},
        // The switched-off and the inactive button lie nearer than E below C.
        KeysCase{"InactiveAndDisabledButtonsAreSkipped",
                 {Key::Tab, Key::Right, Key::Right, Key::Down},
                 "E"},
        KeysCase{"DownFromTheLowestRowReachesBack", {Key::Down, Key::Down, Key::Down}, "BackB"},
        KeysCase{"EnterFirstOnlyShowsTheFocus", {Key::Enter}, "A"}),
    testing_support::CaseName{});

TEST_F(FocusNavigatorTest, TheFocusedButtonShowsThePointersLookAndTheOutline) {
  EXPECT_EQ(Tap(Key::Tab), (Events{"A.Enter"}));
  EXPECT_EQ(Tap(Key::Right), (Events{"A.Exit", "B.Enter"}));
  EXPECT_TRUE(outline->activeInHierarchy());
  // Being a child of the focused button, the outline takes its place and shape from that button's
  // rectangle.
  EXPECT_EQ(outline->parent(), world.Find("B"));
  const auto* rect = outline->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchorMin, glm::vec2(0.0f));
  EXPECT_EQ(rect->anchorMax, glm::vec2(1.0f));
  // With the anchors at the parent's corners the size is added to the parent's, so a margin m
  // gives a 120x60 button an outline of 120 + 2m by 60 + 2m, which is m on each side.
  EXPECT_EQ(rect->size, glm::vec2(2.0f * navigator->outlineMargin));
}

TEST_F(FocusNavigatorTest, EnterAndSpacePressTheFocusedButtonAndReleaseWithTheKey) {
  Tap(Key::Tab);
  Tap(Key::Tab);
  // The two Tabs have put the focus on B; their Enter and Exit notes are dropped here.
  journal.clear();
  input.Push(InputEvent::KeyDown(Key::Enter));
  world.Frame(kDt);
  EXPECT_EQ(journal, (Events{"B.Down"}));
  world.Frame(kDt);
  EXPECT_EQ(journal, (Events{"B.Down"}));  // held: not yet let go
  input.Push(InputEvent::KeyUp(Key::Enter));
  world.Frame(kDt);
  EXPECT_EQ(journal, (Events{"B.Down", "B.Up"}));
  EXPECT_EQ(Tap(Key::Space), (Events{"B.Down", "B.Up"}));
}

TEST_F(FocusNavigatorTest, EscapeAndTheBackButtonPressTheBackButtonWithoutAFocus) {
  // The back button gets its press and release without an Enter, since backing out does not move
  // the focus to it.
  EXPECT_EQ(Tap(Key::Escape), (Events{"BackB.Down", "BackB.Up"}));
  EXPECT_EQ(Tap(Key::Back), (Events{"BackB.Down", "BackB.Up"}));
  EXPECT_EQ(Focused(), "nothing");
  // With the switch off, Escape reaches no button at all.
  navigator->escapeGoesBack = false;
  EXPECT_EQ(Tap(Key::Escape), Events{});
}

TEST_F(FocusNavigatorTest, NothingHappensWhileNoButtonIsShown) {
  // Hiding the page hides every button in it, so neither moving, pressing nor backing out has a
  // target.
  page->SetActive(false);
  for (Key key : {Key::Tab, Key::Right, Key::Enter, Key::Space, Key::Escape}) {
    EXPECT_EQ(Tap(key), Events{}) << engine::KeyName(key);
  }
  EXPECT_EQ(Focused(), "nothing");
  EXPECT_FALSE(outline->activeInHierarchy());
}

// A page shown instead of the one that had the focus gets it on its first button.
TEST_F(FocusNavigatorTest, AHiddenFocusMovesToTheFirstButtonOfThePageShown) {
  GameObject* other = world.CreateObject("Other", world.Find("Canvas"));
  Element("Yes", other, {300, 300})->AddComponent<FakeButton>();
  Element("No", other, {600, 300})->AddComponent<FakeButton>();
  other->SetActive(false);
  Tap(Key::Tab);
  page->SetActive(false);
  other->SetActive(true);
  // Drops what was noted up to the switch of pages. The frame after it runs without any key, so
  // the navigator has to notice by itself that the focused button is gone.
  journal.clear();
  world.Frame(kDt);
  EXPECT_EQ(Focused(), "Yes");
  EXPECT_EQ(journal, (Events{"Yes.Enter"}));
  EXPECT_EQ(outline->parent(), world.Find("Yes"));
  Tap(Key::Right);
  EXPECT_EQ(Focused(), "No");
}

// A corner button placed after the others stands higher, yet the focus starts where the
// designer's first button is.
TEST_F(FocusNavigatorTest, TheFocusStartsOnTheFirstButtonPlacedNotTheFirstRead) {
  Element("Corner", page, {900, 500})->AddComponent<FakeButton>();
  Tap(Key::Tab);
  EXPECT_EQ(Focused(), "A");
  // The corner stands far to the right of A, yet it is the only button above it, so Up still
  // reaches it.
  Tap(Key::Up);
  EXPECT_EQ(Focused(), "Corner");
  Tap(Key::Tab);
  EXPECT_EQ(Focused(), "A");  // read right after the corner
}

TEST_F(FocusNavigatorTest, ThePointerTakesTheFocusAlong) {
  Tap(Key::Tab);
  // The point is the centre of E. The Up that follows must start from there and reach B, not move
  // on from A, where the keys had left the focus.
  input.Push(InputEvent::PointerMove({500, 200}));
  world.Frame(kDt);
  EXPECT_EQ(Focused(), "E");
  EXPECT_EQ(outline->parent(), world.Find("E"));
  Tap(Key::Up);
  EXPECT_EQ(Focused(), "B");
}

TEST_F(FocusNavigatorTest, WorksWhileTheGameClockStands) {
  // Stops scaled time while frames still run, as a paused game does, so its menu must stay usable.
  world.clock().timeScale = 0.0f;
  Tap(Key::Tab);
  Tap(Key::Down);
  EXPECT_EQ(Focused(), "D");
  EXPECT_EQ(Tap(Key::Enter), (Events{"D.Down", "D.Up"}));
}

}  // namespace
