// Interface rectangles laid out by their anchors inside their parents, on screens of any shape.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using engine::Canvas;
using engine::GameObject;
using engine::RectTransform;
using engine::UiRect;

namespace {

constexpr float k4By3 = 4.0f / 3.0f;
constexpr float k16By9 = 16.0f / 9.0f;
constexpr float k21By9 = 21.0f / 9.0f;

class RectTransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->pixelSize = {1920, 1080};
  }

  // The position is local: it is the offset of the element's pivot from its anchor, not a place on
  // the canvas.
  RectTransform* Element(const std::string& name, GameObject* parent, glm::vec2 anchorMin,
                         glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 at, glm::vec2 size) {
    GameObject* object = world.CreateObject(name, parent);
    object->transform().SetLocalPosition({at, 0.0f});
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->size = size;
    return rect;
  }

  // Lays the object out afresh from its present values, so a test can change a field and ask again
  // without running a frame. When no canvas is found the check fails, and the rectangle given back
  // means nothing.
  UiRect On(const GameObject& object, float aspect) {
    engine::UiFrame frame;
    EXPECT_TRUE(engine::FrameOnCanvas(object, aspect, frame)) << object.name();
    return frame.OnCanvas();
  }

  engine::World world;
  GameObject* canvas = nullptr;
};

struct AnchorCase : testing_support::NamedCase {
  // Anchors are shares of the parent's rectangle, (0, 0) at its bottom left and (1, 1) at its top
  // right.
  glm::vec2 anchorMin;
  glm::vec2 anchorMax;
  // The point of the element's own rectangle, again in shares, that is put at the anchor plus the
  // offset.
  glm::vec2 pivot;
  glm::vec2 at;
  // The plain size where the two anchors meet. Where they lie apart, it is added to the distance
  // between them, so a negative size leaves a margin.
  glm::vec2 size;
  float aspect;
  glm::vec2 min;
  glm::vec2 max;
};

class AnchorTest : public RectTransformTest, public ::testing::WithParamInterface<AnchorCase> {};

// A screen canvas is 1080 high and as wide as the screen: 1440 at 4:3, 2520 at 21:9.
TEST_P(AnchorTest, AnElementKeepsToWhatItIsAnchoredTo) {
  const AnchorCase& c = GetParam();
  const RectTransform* e = Element("E", canvas, c.anchorMin, c.anchorMax, c.pivot, c.at, c.size);
  const UiRect r = On(e->gameObject(), c.aspect);
  // The width comes from a float aspect such as 21 / 9, which is not exact, hence the small
  // tolerance.
  EXPECT_NEAR(r.min.x, c.min.x, 0.01f);
  EXPECT_NEAR(r.min.y, c.min.y, 0.01f);
  EXPECT_NEAR(r.max.x, c.max.x, 0.01f);
  EXPECT_NEAR(r.max.y, c.max.y, 0.01f);
}

// At 4:3 the top left anchor is (0, 1080). The offset (40, -40) puts the pivot, the element's own
// top left, at (40, 1040), so 400x60 reaches from (40, 980) to (440, 1040). The stretched element
// with a margin is 2520 - 40 = 2480 wide, which leaves 20 on either side. The share of the width
// anchors at 0.25 * 1440 = 360 and, centred there, runs from 260 to 460.
INSTANTIATE_TEST_SUITE_P(Screens, AnchorTest,
                         ::testing::Values(
                             // Without anchors an element hangs from the bottom left, as before.
                             AnchorCase{"NoAnchorsFromTheBottomLeft",
                                        {0, 0},
                                        {0, 0},
                                        {0.5f, 0.5f},
                                        {480, 270},
                                        {100, 50},
                                        k21By9,
                                        {430, 245},
                                        {530, 295}},
                             AnchorCase{"TopLeftCornerAt4By3",
                                        {0, 1},
                                        {0, 1},
                                        {0, 1},
                                        {40, -40},
                                        {400, 60},
                                        k4By3,
                                        {40, 980},
                                        {440, 1040}},
                             AnchorCase{"TopRightCornerAt4By3",
                                        {1, 1},
                                        {1, 1},
                                        {1, 1},
                                        {-40, -40},
                                        {400, 60},
                                        k4By3,
                                        {1000, 980},
                                        {1400, 1040}},
                             AnchorCase{"TopRightCornerAt21By9",
                                        {1, 1},
                                        {1, 1},
                                        {1, 1},
                                        {-40, -40},
                                        {400, 60},
                                        k21By9,
                                        {2080, 980},
                                        {2480, 1040}},
                             AnchorCase{"CentredAt16By9",
                                        {0.5f, 0.5f},
                                        {0.5f, 0.5f},
                                        {0.5f, 0.5f},
                                        {0, 0},
                                        {800, 600},
                                        k16By9,
                                        {560, 240},
                                        {1360, 840}},
                             AnchorCase{"CentredAt21By9",
                                        {0.5f, 0.5f},
                                        {0.5f, 0.5f},
                                        {0.5f, 0.5f},
                                        {0, 0},
                                        {800, 600},
                                        k21By9,
                                        {860, 240},
                                        {1660, 840}},
                             AnchorCase{"StretchedCoversTheScreen",
                                        {0, 0},
                                        {1, 1},
                                        {0.5f, 0.5f},
                                        {0, 0},
                                        {0, 0},
                                        k4By3,
                                        {0, 0},
                                        {1440, 1080}},
                             AnchorCase{"StretchedWithAMarginAt21By9",
                                        {0, 0},
                                        {1, 1},
                                        {0.5f, 0.5f},
                                        {0, 0},
                                        {-40, -40},
                                        k21By9,
                                        {20, 20},
                                        {2500, 1060}},
                             AnchorCase{"BottomStripAcrossTheWidth",
                                        {0, 0},
                                        {1, 0},
                                        {0.5f, 0},
                                        {0, 0},
                                        {0, 150},
                                        k21By9,
                                        {0, 0},
                                        {2520, 150}},
                             AnchorCase{"AShareOfTheWidth",
                                        {0.25f, 0},
                                        {0.25f, 0},
                                        {0.5f, 0},
                                        {0, 150},
                                        {200, 100},
                                        k4By3,
                                        {260, 150},
                                        {460, 250}}),
                         testing_support::CaseName());

// Children are laid out in their parent's rectangle: moving, scaling or re-anchoring the parent
// takes them along.
TEST_F(RectTransformTest, ChildrenGoWithTheirParent) {
  // At 16:9 the canvas is 1920 wide, so the panel covers 560 to 1360 across and 240 to 840 up.
  RectTransform* panel =
      Element("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
  RectTransform* corner =
      Element("Corner", &panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
  const RectTransform* plain =
      Element("Plain", &panel->gameObject(), {0, 0}, {0, 0}, {0, 0}, {20, 30}, {10, 10});
  // The corner's top right is 10 in from the panel's, at (1360 - 10, 840 - 10). The plain element
  // counts from the panel's bottom left, at (560 + 20, 240 + 30).
  EXPECT_EQ(On(corner->gameObject(), k16By9).max, glm::vec2(1350, 830));
  EXPECT_EQ(On(plain->gameObject(), k16By9).min, glm::vec2(580, 270));
  // A wider screen moves the panel's middle from 960 to 1260, and its children by the same 300.
  EXPECT_EQ(On(corner->gameObject(), k21By9).max, glm::vec2(1650, 830));

  panel->transform().SetLocalPosition({100, -40, 0});
  EXPECT_EQ(On(corner->gameObject(), k16By9).max, glm::vec2(1450, 790));
  panel->pivot = {0, 0};  // the panel now starts at the middle
  // The panel's bottom left now stands at (960 + 100, 540 - 40), so its top right is (1860, 1100),
  // beyond the top of the screen. Nothing is cut to the canvas.
  EXPECT_EQ(On(corner->gameObject(), k16By9).max, glm::vec2(1850, 1090));

  panel->pivot = {0.5f, 0.5f};
  panel->transform().SetLocalPosition({0, 0, 0});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1.0f});  // about its centre
  // At half scale the panel covers 760 to 1160 and 390 to 690. The offset of 10 and the corner's
  // 100x50 are halved as well, which gives 5 and 50x25.
  EXPECT_EQ(On(corner->gameObject(), k16By9).max, glm::vec2(1155, 685));
  EXPECT_EQ(On(corner->gameObject(), k16By9).min, glm::vec2(1105, 660));
  // Mirrored, the corner goes to the other side.
  panel->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
  // Turning x over about 960 takes 1350 to 570 and 1250 to 670. The rectangle still comes back
  // with min below max, although its sides have changed places.
  EXPECT_EQ(On(corner->gameObject(), k16By9).min, glm::vec2(570, 780));
  EXPECT_EQ(On(corner->gameObject(), k16By9).max, glm::vec2(670, 830));
}

// An object without a rectangle between two elements moves its parent's rectangle, and its
// children with it, by its position.
TEST_F(RectTransformTest, APlainObjectInBetweenMovesItsChildren) {
  GameObject* group = world.CreateObject("Group", canvas);
  group->transform().SetLocalPosition({100, 50, 0});
  const RectTransform* e = Element("E", group, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
  // The group passes on the canvas's rectangle moved by (100, 50), so the element starts at (100 +
  // 10, 50 + 20).
  EXPECT_EQ(On(e->gameObject(), k16By9).min, glm::vec2(110, 70));
  const RectTransform* top = Element("Top", group, {0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
  // The group passes on the canvas's size too, not just a point: the top anchor lies at 1080 + 50
  // = 1130.
  EXPECT_EQ(On(top->gameObject(), k16By9).max, glm::vec2(110, 1130));
}

// A world canvas's rectangle is its own, about its object's position, in its own units; the
// text of a speech cloud is laid out in it.
TEST_F(RectTransformTest, AWorldCanvasLaysOutInItsOwnRectangle) {
  GameObject* sign = world.CreateObject("Sign");
  sign->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
  auto* own = sign->AddComponent<RectTransform>();
  own->size = {400, 200};
  // With the pivot at the bottom left, the rectangle runs from the sign's position to (400, 200).
  own->pivot = {0, 0};
  const RectTransform* text = Element("Text", sign, {0, 0}, {0, 0}, {0, 0}, {0, 34}, {400, 166});
  // The screen's aspect is handed over as usual but does not matter here, as the size is the
  // sign's own.
  EXPECT_EQ(On(text->gameObject(), k16By9).min, glm::vec2(0, 34));
  own->pivot = {1, 0};  // the sign now reaches to the left of its position
  EXPECT_EQ(On(text->gameObject(), k16By9).min, glm::vec2(-400, 34));
  // The text is as wide as the sign, so it ends at the position, x 0. Its top is 34 + 166 = 200,
  // the sign's full height.
  EXPECT_EQ(On(text->gameObject(), k16By9).max, glm::vec2(0, 200));
}

TEST_F(RectTransformTest, ASceneSetsTheAnchors) {
  ASSERT_EQ(world.LoadSceneText("Test", R"({"objects": [{"name": "C", "components": [
      {"type": "Canvas"}], "children": [{"name": "E", "components": [{"type": "RectTransform",
      "fields": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "size": [-20, 40]}}]}]}]})",
                                "Test.json"),
            std::nullopt);
  const GameObject* object = world.Find("C")->FindChild("E");
  // Stops the test here if the child was not found, before the pointer is used.
  ASSERT_NE(object, nullptr);
  const RectTransform* e = object->GetComponent<RectTransform>();
  EXPECT_EQ(e->anchorMin, glm::vec2(0, 0.5f));
  EXPECT_EQ(e->anchorMax, glm::vec2(1, 0.5f));
  // The default canvas is 540 high: 960 wide at 16:9.
  EXPECT_EQ(On(*object, k16By9).min, glm::vec2(10, 250));
  // The anchors span the full width at half the height, y 270. The size makes that 960 - 20 = 940
  // wide and 40 high, and the pivot, which the scene leaves out, stays in the middle, so the
  // margins are equal.
  EXPECT_EQ(On(*object, k16By9).max, glm::vec2(950, 290));
}

TEST_F(RectTransformTest, NothingAboveMeansNoCanvas) {
  GameObject* loose = world.CreateObject("Loose");
  loose->AddComponent<RectTransform>();
  // Called directly and not through On, which would count the expected false as a failure.
  engine::UiFrame frame;
  EXPECT_FALSE(engine::FrameOnCanvas(*loose, k16By9, frame));
}

}  // namespace
