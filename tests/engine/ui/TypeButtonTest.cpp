/*
 * Pushes pointer events into the world's Input and checks what the key types and how its Image is
 * tinted while it is held. A pushed event takes effect in the next frame and the typed text is
 * read one frame later, so TypedAfter runs two frames for each event.
 */
#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TypeButton.h"
#include "tests/support/TestComponents.h"

using engine::InputEvent;

namespace {

// A screen canvas with one key "7", 100x100 at the centre of the reference screen.
class TypeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* key = world.CreateObject("Seven", canvas);
    key->transform().SetPosition({480.0f, 270.0f, 0.0f});
    key->AddComponent<engine::RectTransform>();
    image = key->AddComponent<engine::Image>();
    image->color = kColor;
    button = key->AddComponent<engine::TypeButton>();
    button->text = "7";
  }

  // What the input layer reports as typed in the frame that follows the event.
  std::string TypedAfter(InputEvent event) {
    input.Push(std::move(event));
    world.Frame(0.02f);
    world.Frame(0.02f);
    return input.inputString();
  }

  static constexpr glm::vec4 kColor{1.0f, 0.5f, 0.25f, 0.75f};
  engine::World world;
  // Bound to the service of the world above, so world has to stay declared before it: members are
  // initialised in declaration order.
  engine::Input& input = world.Service<engine::Input>();
  engine::Image* image = nullptr;
  engine::TypeButton* button = nullptr;
};

TEST_F(TypeButtonTest, PressingTheKeyTypesItsTextOnceAndShowsThePress) {
  EXPECT_EQ(TypedAfter(InputEvent::PointerDown({500.0f, 260.0f})), "7");
  // The press scales red, green and blue by 0.8 (1 to 0.8, 0.5 to 0.4, 0.25 to 0.2) and leaves
  // alpha at 0.75.
  EXPECT_EQ(image->color, glm::vec4(0.8f, 0.4f, 0.2f, 0.75f));
  world.Frame(0.02f);
  EXPECT_EQ(input.inputString(), "");  // held: no repeat
  EXPECT_EQ(TypedAfter(InputEvent::PointerUp({500.0f, 260.0f})), "");
  EXPECT_EQ(image->color, kColor);
}

TEST_F(TypeButtonTest, APressBesideTheKeyTypesNothing) {
  // The key reaches 50 to each side of x = 480, so its right edge is at 530 and this point lies 70
  // beyond it.
  EXPECT_EQ(TypedAfter(InputEvent::PointerDown({600.0f, 270.0f})), "");
  EXPECT_EQ(image->color, kColor);
}

TEST_F(TypeButtonTest, AKeyWithoutTextOnlyShowsThePress) {
  // The tint must not depend on the text: with nothing to type, the press still changes the
  // colour.
  button->text.clear();
  EXPECT_EQ(TypedAfter(InputEvent::PointerDown({480.0f, 270.0f})), "");
  EXPECT_NE(image->color, kColor);
}

}  // namespace
