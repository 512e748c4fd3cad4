/*
 * Follows a finger from a point on the screen to a key, a pointer or a drawn button. One
 * parameterised suite asks which button lies under a point at three screen widths; the fixture's
 * tests send finger events through TouchControls into a world's Input. The order there is finger
 * event, then a frame, then the check of key or pointer state. The last test skips the frame and
 * reads the draw list that the controls fill.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenMapping.h"
#include "tests/support/CaseName.h"

using engine::Input;
using engine::Key;
using engine::TouchControls;
using Button = engine::TouchControls::Button;

namespace {

// Points are written for a screen 540 units high, with y growing upwards, so the pause button has
// a large y and the arrows a small one.
struct HitCase : testing_support::NamedCase {
  glm::vec2 at;  // the pointer's screen, from the bottom left
  // Empty when the point is expected to miss all the buttons.
  std::optional<Button> hit;
  // Against the height of 540, 960 gives 16:9, 720 gives 4:3 and 1260 gives 21:9.
  float width = 960.0f;  // of the pointer's screen: 16:9 unless said
};

class TouchHitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(TouchHitTest, FindsTheButtonUnderAPoint) {
  TouchControls touch;
  touch.SetScreen({GetParam().width, 540.0f});
  EXPECT_EQ(touch.HitTest(GetParam().at), GetParam().hit);
}

// The right-hand buttons keep their distance from the right edge: Action is hit 84 units in from
// it (960 - 84 = 876, 720 - 84 = 636, 1260 - 84 = 1176) and Pause 30 units in (930, 690, 1230).
// The Left cases pin its edge: x = 24 still hits and x = 23 misses.
INSTANTIATE_TEST_SUITE_P(
    Points, TouchHitTest,
    ::testing::Values(HitCase{"LeftMiddle", {84, 84}, Button::Left},
                      HitCase{"LeftBottomLeftCorner", {24, 24}, Button::Left},
                      HitCase{"JustLeftOfLeft", {23, 84}, std::nullopt},
                      HitCase{"BetweenLeftAndRight", {150, 84}, std::nullopt},
                      HitCase{"RightMiddle", {220, 84}, Button::Right},
                      HitCase{"ActionMiddle", {876, 84}, Button::Action},
                      HitCase{"AboveAction", {876, 150}, std::nullopt},
                      HitCase{"PauseTopRight", {930, 510}, Button::Pause},
                      HitCase{"ScreenMiddle", {480, 270}, std::nullopt},
                      HitCase{"TopLeftCorner", {0, 540}, std::nullopt},
                      // The right-hand buttons keep to the right corners.
                      HitCase{"ActionOn4By3", {636, 84}, Button::Action, 720},
                      HitCase{"PauseOn4By3", {690, 510}, Button::Pause, 720},
                      HitCase{"ActionOn21By9", {1176, 84}, Button::Action, 1260},
                      HitCase{"PauseOn21By9", {1230, 510}, Button::Pause, 1260},
                      HitCase{"MiddleOn21By9", {876, 84}, std::nullopt, 1260},
                      HitCase{"LeftOn21By9", {84, 84}, Button::Left, 1260}),
    testing_support::CaseName());

// The world has to be declared before input, which is a reference to a service taken from it. No
// test here sets a screen size, so the points rely on the default one, where Action lies around x
// = 876 as on the 960 wide screen above.
class TouchControlsTest : public ::testing::Test {
 protected:
  // Finger events show up in Input's state after a frame, so the tests call this between an event
  // and its check.
  void Frame() { world.Frame(0.02f); }

  engine::World world;
  Input& input = world.Service<Input>();
  TouchControls touch;
};

TEST_F(TouchControlsTest, AFingerOnAButtonHoldsItsKeyUntilItLifts) {
  const struct {
    Button button;
    glm::vec2 at;
    Key key;
  } cases[] = {{Button::Left, {84, 84}, Key::Left},
               {Button::Right, {220, 84}, Key::Right},
               {Button::Action, {876, 84}, Key::Space},
               {Button::Pause, {906, 486}, Key::Escape}};
  // All the cases share one TouchControls and finger number 7, so a lift that failed to let go of
  // its button would also upset the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::KeyName(c.key));
    touch.FingerDown(7, c.at, input);
    Frame();
    EXPECT_TRUE(touch.Held(c.button));
    EXPECT_TRUE(input.GetKeyDown(c.key));
    // A finger that landed on a button is not the pointer as well, or a press would also click
    // whatever lies beneath.
    EXPECT_FALSE(input.pointerHeld());
    // No event is sent before this second frame: the key must stay held by itself.
    Frame();
    EXPECT_TRUE(input.GetKey(c.key));
    touch.FingerUp(7, c.at, input);
    Frame();
    EXPECT_FALSE(touch.Held(c.button));
    EXPECT_TRUE(input.GetKeyUp(c.key));
  }
}

TEST_F(TouchControlsTest, SlidingOntoTheOtherArrowMovesTheHoldAndDriftingOffKeepsIt) {
  touch.FingerDown(1, {84, 84}, input);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), -1.0f);
  // The finger goes from one arrow to the other without lifting, so a single move has to release
  // Left and press Right; with both held the axis would not read 1.
  touch.FingerMove(1, {220, 84}, input);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  EXPECT_FALSE(touch.Held(Button::Left));
  // This point is on no button, yet the finger keeps the last one it held until it lifts.
  touch.FingerMove(1, {300, 200}, input);
  Frame();
  EXPECT_TRUE(touch.Held(Button::Right));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 1.0f);
  touch.FingerUp(1, {300, 200}, input);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
}

TEST_F(TouchControlsTest, TwoFingersOnOneButtonReleaseItWithTheLast) {
  touch.FingerDown(1, {876, 84}, input);
  // A second point inside the same Action button, held by a different finger number.
  touch.FingerDown(2, {850, 60}, input);
  Frame();
  touch.FingerUp(1, {876, 84}, input);
  Frame();
  // The first finger has lifted, but the second still holds the button, so the key must not be
  // released yet.
  EXPECT_TRUE(input.GetKey(Key::Space));
  touch.FingerUp(2, {850, 60}, input);
  Frame();
  EXPECT_FALSE(input.GetKey(Key::Space));
}

TEST_F(TouchControlsTest, AFingerOffTheButtonsIsThePointer) {
  touch.FingerDown(3, {400, 230}, input);
  Frame();
  EXPECT_TRUE(input.pointerDown());
  // The position arrives unchanged, in the same units and from the same bottom left corner as the
  // finger event.
  EXPECT_EQ(input.pointerPosition(), glm::vec2(400, 230));
  // Moving over a button does not press it: the finger stays the pointer.
  touch.FingerMove(3, {84, 84}, input);
  Frame();
  EXPECT_EQ(input.pointerPosition(), glm::vec2(84, 84));
  EXPECT_FALSE(input.GetKey(Key::Left));
  touch.FingerUp(3, {84, 84}, input);
  Frame();
  EXPECT_TRUE(input.pointerUp());
}

TEST_F(TouchControlsTest, ButtonsAreDrawnOnlyOnceATouchWasSeenAndAHeldOneStandsOut) {
  engine::DrawList list;
  // The target is 1920 by 1080, twice 960 by 540 both ways, hence the factor of 2 on box sizes
  // below.
  const auto mapping = engine::ScreenMapping::For({1920, 1080});
  touch.AddTo(list, mapping);
  EXPECT_TRUE(list.items.empty());

  // No frame runs before drawing: the look of a held button comes from TouchControls itself, not
  // from the key state in Input.
  touch.FingerDown(1, {84, 84}, input);
  touch.AddTo(list, mapping);
  // These two stop the test on a mismatch because the loops below index the lists by button
  // number.
  ASSERT_EQ(list.triangles.size(), TouchControls::kButtonCount);
  ASSERT_EQ(list.items.size(), TouchControls::kButtonCount);
  for (const auto& t : list.triangles) {
    EXPECT_EQ(t.sprite, nullptr);
    EXPECT_GT(t.count, 0u);
    // Indices come in threes, one whole triangle at a time.
    EXPECT_EQ(t.count % 3, 0u);
  }
  // Every vertex lies inside its button's box on the target (twice the reference size here),
  // the held one pressed down by a couple of pixels.
  for (std::size_t b = 0; b < TouchControls::kButtonCount; ++b) {
    const glm::vec4 box = TouchControls::Buttons(mapping.pointerScreen())[b].box;
    // A box holds x, y, width and height with y at its bottom edge, so its top is y + height. On
    // the target y grows downwards, which makes this corner the smallest x and y of the button.
    const glm::vec2 topLeft = mapping.ToTarget({box.x, box.y + box.w});
    // Button 0 is Left, the one under the finger. Both vertical bounds move by the same 2 pixels,
    // so the button is shifted and not squashed.
    const float pressed = b == 0 ? 2.0f : 0.0f;
    const auto& t = list.triangles[b];
    for (std::uint32_t i = t.first; i < t.first + t.count; ++i) {
      const glm::vec2 p = list.vertices[list.indices[i]].position;
      // The 0.01 in these four bounds leaves room for float rounding.
      EXPECT_GE(p.x, topLeft.x - 0.01f);
      EXPECT_LE(p.x, topLeft.x + box.z * 2 + 0.01f);
      EXPECT_GE(p.y, topLeft.y + pressed - 0.01f);
      EXPECT_LE(p.y, topLeft.y + pressed + box.w * 2 + 0.01f);
    }
  }
  // The face of the held button (its first vertex) is less see-through than the others'.
  const float heldAlpha = list.vertices[list.indices[list.triangles[0].first]].color.a;
  // Button 1 has no finger on it and stands for the resting look.
  const float restingAlpha = list.vertices[list.indices[list.triangles[1].first]].color.a;
  EXPECT_GT(heldAlpha, restingAlpha);
  EXPECT_GT(restingAlpha, 0.0f);
  EXPECT_LT(heldAlpha, 1.0f);
}

}  // namespace
