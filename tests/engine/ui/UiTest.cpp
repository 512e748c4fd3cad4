#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::Canvas;
using engine::GameObject;
using engine::InputEvent;
using engine::RectTransform;
using engine::World;

namespace {

// Writes the pointer events it hears into a shared journal, as "<object>.<Event>".
class PointerProbe : public engine::Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;

  void OnPointerEnter() override { Note("Enter"); }
  void OnPointerExit() override { Note("Exit"); }
  void OnPointerDown() override { Note("Down"); }
  void OnPointerUp() override { Note("Up"); }

 private:
  void Note(const char* event) { journal->push_back(gameObject().name() + "." + event); }
};

class Thrower : public engine::Component {
 public:
  void OnPointerDown() override { throw std::runtime_error("broken button"); }
};

void RegisterProbe() {
  static std::once_flag once;
  std::call_once(once, [] {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
    engine::Registry::Get().Register<PointerProbe>("PointerProbe");
    engine::Registry::Get().Register<Thrower>("Thrower");
  });
}

// Two screen canvases: "Overlay" comes first in the hierarchy but sorts above "Main".
//   Main:    Back 400x300 at the centre, Button 100x50 on top of it, Label (text that lets the
//            pointer through) and Off (inactive) over Back's left part, Muted (a disabled
//            image) at the bottom left.
//   Overlay: Popup 100x100 over Back's top right corner.
//   World:   a world-space canvas whose Sign would cover the whole screen.
//   Loose:   an image with a rectangle but no canvas above it.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe();
    PointerProbe::journal = &journal;
    GameObject* overlay = MakeCanvas("Overlay", 5);
    GameObject* main = MakeCanvas("Main", 0);
    Element("Back", main, {480, 270}, {400, 300});
    Element("Button", main, {480, 270}, {100, 50});
    Element("Label", main, {330, 270}, {100, 50})->AddComponent<engine::Text>()->raycastTarget =
        false;
    Element("Off", main, {330, 200}, {50, 50})->SetActive(false);
    Element("Muted", main, {50, 50}, {50, 50})->GetComponent<engine::Image>()->SetEnabled(false);
    Element("Popup", overlay, {660, 400}, {100, 100});
    MakeCanvas("World", 9)->GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    Element("Sign", world.Find("World"), {480, 270}, {2000, 2000});
    Element("Loose", nullptr, {900, 500}, {50, 50});
  }
  void TearDown() override { PointerProbe::journal = nullptr; }

  GameObject* MakeCanvas(const char* name, int sortingOrder) {
    GameObject* object = world.CreateObject(name);
    object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return object;
  }
  // An element with a probe; without a Text it hits through an Image.
  GameObject* Element(const char* name, GameObject* parent, glm::vec2 at, glm::vec2 size) {
    GameObject* object = world.CreateObject(name, parent);
    object->transform().SetPosition({at, 0.0f});
    object->AddComponent<RectTransform>()->size = size;
    if (std::string(name) != "Label") object->AddComponent<engine::Image>();
    object->AddComponent<PointerProbe>();
    return object;
  }
  // The journal written during one frame.
  std::vector<std::string> Frame(std::optional<InputEvent> event = std::nullopt) {
    journal.clear();
    if (event) input.Push(*event);
    world.Frame(0.1f);
    return journal;
  }

  std::vector<std::string> journal;
  World world;
  engine::Input& input = world.Service<engine::Input>();
};

using Events = std::vector<std::string>;

TEST_F(UiTest, TheTopmostRaycastTargetUnderThePointerIsHit) {
  struct Case {
    glm::vec2 point;
    const char* hit;  // nullptr: nothing
  };
  const std::vector<Case> cases = {
      {{480, 270}, "Button"},                        // drawn after Back
      {{430, 245}, "Button"},                        // the corner belongs to it
      {{429, 270}, "Back"},   {{330, 270}, "Back"},  // through Label, whose text takes no pointer
      {{330, 200}, "Back"},                          // Off is inactive
      {{660, 400}, "Popup"},  // its canvas sorts higher although it comes first
      {{50, 50}, nullptr},    // Muted's image is switched off
      {{900, 500}, nullptr},  // Loose has no canvas; World's Sign takes no pointer
      {{100, 500}, nullptr},
  };
  const engine::Ui& ui = world.Service<engine::Ui>();
  for (const Case& c : cases) {
    const GameObject* hit = ui.ElementAt(c.point);
    EXPECT_EQ(hit ? hit->name() : "nothing", c.hit ? c.hit : "nothing")
        << "at " << c.point.x << "," << c.point.y;
  }
}

TEST_F(UiTest, EnterExitFollowTheHoverAndUpGoesToThePressedElement) {
  Element("Corner", world.Find("Main"), {0, 0}, {50, 50});
  EXPECT_EQ(Frame(), Events{});  // the pointer has not appeared yet
  EXPECT_EQ(Frame(InputEvent::PointerMove({10, 10})), Events{"Corner.Enter"});
  EXPECT_EQ(Frame(InputEvent::PointerMove({480, 270})), (Events{"Corner.Exit", "Button.Enter"}));
  EXPECT_EQ(Frame(), Events{});
  EXPECT_EQ(Frame(InputEvent::PointerMove({300, 300})), (Events{"Button.Exit", "Back.Enter"}));
  EXPECT_EQ(Frame(InputEvent::PointerDown({300, 300})), Events{"Back.Down"});
  EXPECT_EQ(Frame(InputEvent::PointerMove({480, 270})), (Events{"Back.Exit", "Button.Enter"}));
  EXPECT_EQ(Frame(InputEvent::PointerUp({480, 270})), Events{"Back.Up"});
  EXPECT_EQ(Frame(InputEvent::PointerDown({100, 500})), Events{"Button.Exit"});
  EXPECT_EQ(Frame(InputEvent::PointerUp({480, 270})), Events{"Button.Enter"});
}

TEST_F(UiTest, EventsReachOnlyEnabledComponentsOfTheHitObject) {
  GameObject* button = world.Find("Button");
  button->AddComponent<PointerProbe>()->SetEnabled(false);
  world.Find("Main")->AddComponent<PointerProbe>();  // a parent hears nothing
  EXPECT_EQ(Frame(InputEvent::PointerDown({480, 270})), (Events{"Button.Enter", "Button.Down"}));
  button->AddComponent<PointerProbe>();
  EXPECT_EQ(Frame(InputEvent::PointerUp({480, 270})), (Events{"Button.Up", "Button.Up"}));
}

TEST_F(UiTest, ScriptedClickPressesInOneFrameAndReleasesInTheNext) {
  auto parsed = engine::InputScript::Parse("0.05 click 480 270\n0.25 click 660 400\n", "ui.input");
  ASSERT_TRUE(parsed.script) << parsed.error;
  input.Play(std::move(*parsed.script));
  EXPECT_EQ(Frame(), (Events{"Button.Enter", "Button.Down"}));
  EXPECT_EQ(Frame(), Events{"Button.Up"});
  EXPECT_EQ(Frame(), (Events{"Button.Exit", "Popup.Enter", "Popup.Down"}));
  EXPECT_EQ(Frame(), Events{"Popup.Up"});
}

TEST_F(UiTest, AnElementThatGoesAwayLosesTheHoverAndTheUp) {
  GameObject* button = world.Find("Button");
  EXPECT_EQ(Frame(InputEvent::PointerDown({480, 270})), (Events{"Button.Enter", "Button.Down"}));
  world.Destroy(button);
  EXPECT_EQ(Frame(), (Events{"Button.Exit", "Back.Enter"}));
  EXPECT_EQ(Frame(InputEvent::PointerUp({480, 270})), Events{});
}

TEST_F(UiTest, AThrowingHandlerIsLoggedAndTheNextComponentStillHears) {
  GameObject* popup = world.Find("Popup");
  popup->AddComponent<Thrower>();
  popup->AddComponent<PointerProbe>();
  EXPECT_EQ(Frame(InputEvent::PointerDown({660, 400})),
            (Events{"Popup.Enter", "Popup.Enter", "Popup.Down", "Popup.Down"}));
  EXPECT_TRUE(world.log().Contains("error in Thrower.OnPointerDown on 'Overlay/Popup'"));
}

}  // namespace

namespace {

TEST(UiCanvasSizeTest, ThePointerIsScaledIntoACanvasOfAnotherPixelSize) {
  testing_support::RegisterTestTypes();
  engine::World world;
  GameObject* canvas = world.CreateObject("Big");
  canvas->AddComponent<Canvas>()->pixelSize = {1920, 1080};
  GameObject* element = world.CreateObject("Centre", canvas);
  element->transform().SetPosition({960, 540, 0});
  element->AddComponent<RectTransform>()->size = {100, 100};
  element->AddComponent<engine::Image>();
  auto& ui = world.Service<engine::Ui>();
  EXPECT_EQ(ui.ElementAt({480, 270}), element);  // the middle of the reference screen
  EXPECT_EQ(ui.ElementAt({960, 540}),
            nullptr);  // the canvas' own coordinates are not the pointer's
}

}  // namespace
