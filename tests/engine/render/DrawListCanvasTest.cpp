// Canvases over the world: their elements' boxes, fills and texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/DrawListFixture.h"
#include "tests/support/CaseName.h"

namespace {

using engine::Canvas;
using engine::DrawList;
using engine::Image;
using testing_support::Near;
using testing_support::QuadOf;

// Builds small canvases in code, has the draw list builder turn them into items, and compares
// those items with boxes, colours and strings worked out by hand. CanvasFixture supplies canvases
// and elements, FillFixture adds one filled image on top of it, and the parameterised classes run
// one test body over a table of cases. Positions go in with y running up from the canvas's bottom
// left and come out in target pixels with y running down from the top left, so the expected
// numbers carry that flip. A scene must be complete before Build, which refills the fixture's one
// list.
class CanvasFixture : public testing_support::DrawListFixture {
 protected:
  // Sets the mode alone; pixelSize keeps its default unless a test changes it. The fill tests rely
  // on that default giving one canvas unit per pixel on a 960 x 540 target.
  Canvas* AddCanvas(const std::string& name, Canvas::RenderMode mode,
                    engine::GameObject* parent = nullptr) {
    auto* canvas = Object(name, {0, 0, 0}, parent)->AddComponent<Canvas>();
    canvas->renderMode = mode;
    return canvas;
  }

  // An element whose rectangle has its bottom left corner at `at`.
  engine::GameObject* AddElement(const std::string& name, engine::GameObject& parent, glm::vec3 at,
                                 glm::vec2 size) {
    engine::GameObject* element = Object(name, at, &parent);
    auto* rect = element->AddComponent<engine::RectTransform>();
    rect->size = size;
    // With the pivot in the corner, the object's position is that corner. At (864, 486) with size
    // 192 x 108 the element reaches up to (1056, 594), so its centre is (960, 540), the middle of
    // a 1920 x 1080 canvas.
    rect->pivot = {0, 0};
    return element;
  }

  // The id travels in the red channel into the drawn quad, which lets DrawnIds tell apart images
  // that share one sprite and size. Small whole numbers are exact in a float, so the ids can be
  // compared with ==.
  Image* AddImage(const std::string& name, engine::GameObject& parent, float id) {
    auto* image = AddElement(name, parent, {0, 0, 0}, {10, 10})->AddComponent<Image>();
    image->sprite = {square->name, square};
    image->color.r = id;
    return image;
  }

  // The ids (red of the colour) of what is drawn, in order.
  std::vector<float> DrawnIds() const {
    std::vector<float> ids;
    // QuadOf records a failure for an item of another kind, so this suits only scenes made of
    // quads; texts, partial radial fills and images without a sprite become other kinds.
    for (std::size_t i = 0; i < list.items.size(); ++i) ids.push_back(QuadOf(list, i).color.r);
    return ids;
  }
};

class DrawListCanvasTest : public CanvasFixture {};

// A 192 x 108 element in the middle of a 1920 x 1080 canvas on several targets, and a 2 x 1
// unit one on a world canvas seen by a camera of 100 pixels per unit.
struct BoxCase : testing_support::NamedCase {
  Canvas::RenderMode mode;
  glm::ivec2 target;
  // In canvas units on a screen canvas, in world units on a world one.
  glm::vec3 at;
  glm::vec2 size;
  // Target pixels: left, top, width, height.
  glm::vec4 box;
};

class CanvasBoxTest : public CanvasFixture, public ::testing::WithParamInterface<BoxCase> {};

// The camera is there in every case but stands at x = 2, off the origin: a screen canvas that
// followed it would miss its box. Likewise the world canvas must ignore the pixelSize given to it.
TEST_P(CanvasBoxTest, AnElementLandsWhereItsCanvasPutsIt) {
  const BoxCase& c = GetParam();
  AddCamera(kViewCamera, 5.0f);
  Canvas* canvas = AddCanvas("Canvas", c.mode);
  canvas->pixelSize = {1920, 1080};
  AddElement("E", canvas->gameObject(), c.at, c.size)->AddComponent<Image>()->sprite = {"square",
                                                                                        square};
  Build(c.target);
  ASSERT_EQ(list.items.size(), 1u);
  const DrawList::Quad& q = QuadOf(list, 0);
  EXPECT_TRUE(Near(q.dest, c.box));
  EXPECT_EQ(q.angle, 0.0f);
  EXPECT_EQ(q.source, glm::vec4(0, 0, 1, 1));
}

// On 960 x 540 the scale is 540 / 1080 = 0.5: the left edge is 864 * 0.5 = 432, and the top edge,
// 1080 - 486 - 108 = 486 units down, lands at 243. At 2520 x 1080 the scale is 1 and the spare
// width stays on the right. On the phone the scale is 0.375, so the band is 405 high with its top
// at 382, and 382 + 486 * 0.375 = 564.25. The world element's top left corner is (0, 1.5), 150
// pixels above row 500.
INSTANTIATE_TEST_SUITE_P(Canvases, CanvasBoxTest,
                         ::testing::Values(BoxCase{"ScreenOnTheReference",
                                                   Canvas::RenderMode::ScreenSpace,
                                                   {960, 540},
                                                   {864, 486, 0},
                                                   {192, 108},
                                                   {432, 243, 96, 54}},
                                           // Scaled by the height, from the bottom left.
                                           BoxCase{"ScreenOn4By3",
                                                   Canvas::RenderMode::ScreenSpace,
                                                   {1280, 960},
                                                   {864, 486, 0},
                                                   {192, 108},
                                                   {768, 432, 192 * 960 / 1080.0f, 96}},
                                           BoxCase{"ScreenOn21By9",
                                                   Canvas::RenderMode::ScreenSpace,
                                                   {2520, 1080},
                                                   {864, 486, 0},
                                                   {192, 108},
                                                   {864, 486, 192, 108}},
                                           // In the band across an upright phone.
                                           BoxCase{"ScreenOnAnUprightPhone",
                                                   Canvas::RenderMode::ScreenSpace,
                                                   {540, 1170},
                                                   {864, 486, 0},
                                                   {192, 108},
                                                   {324, 564.25f, 72, 40.5f}},
                                           BoxCase{"WorldThroughTheCamera",
                                                   Canvas::RenderMode::WorldSpace,
                                                   {1400, 1000},
                                                   {0, 0.5f, 0},
                                                   {2, 1},
                                                   {500, 350, 200, 100}}),
                         testing_support::CaseName());

// The world first, then canvases by sorting order; elements in the order of the hierarchy; an
// element belongs to the nearest canvas above it.
TEST_F(DrawListCanvasTest, CanvasesDrawOverTheWorldBySortingOrder) {
  // The sprite and the world canvas need a camera to be drawn at all; the screen canvases do not.
  AddCamera({0, 0, -10}, 5.0f);
  engine::SpriteRenderer* sprite = AddSprite("S", {0, 0, 0});
  // Higher than the order of each canvas here, yet the sprite is expected first: its order is not
  // weighed against theirs.
  sprite->sortingOrder = 100;
  sprite->color.r = 0;
  Canvas* top = AddCanvas("Top", Canvas::RenderMode::WorldSpace);
  // Top is created before Low and lies in the world, but 5 against -1 still puts it after Low:
  // both modes are sorted together.
  top->sortingOrder = 5;
  Canvas* low = AddCanvas("Low", Canvas::RenderMode::ScreenSpace);
  low->sortingOrder = -1;
  AddImage("Top image", top->gameObject(), 4);
  Image* first = AddImage("Low first", low->gameObject(), 1);
  AddImage("Low first child", first->gameObject(), 2);
  // Nested stands between two of Low's images in the hierarchy. Being a canvas itself, it takes
  // its image out of Low's run, which stays 1, 2, 3, and its own order of 10 puts that image last.
  Canvas* nested = AddCanvas("Nested", Canvas::RenderMode::ScreenSpace, &low->gameObject());
  nested->sortingOrder = 10;
  AddImage("Nested image", nested->gameObject(), 5);
  AddImage("Low last", low->gameObject(), 3);
  Build({960, 540});
  EXPECT_EQ(DrawnIds(), (std::vector<float>{0, 1, 2, 3, 4, 5}));
}

struct ShownCase : testing_support::NamedCase {
  // A plain function pointer, so the lambdas capture nothing and receive what they change as
  // arguments.
  void (*hide)(Canvas& canvas, Image& image);
  std::vector<float> drawn;  // of the element (1) and its child (2)
};

class ShownElementTest : public CanvasFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownElementTest, OnlyShownElementsOfShownCanvasesDraw) {
  Canvas* canvas = AddCanvas("Canvas", Canvas::RenderMode::ScreenSpace);
  Image* image = AddImage("E", canvas->gameObject(), 1);
  AddImage("Child", image->gameObject(), 2);
  // Done after parent and child both exist and before Build, so the list shows the effect on the
  // whole branch.
  GetParam().hide(*canvas, *image);
  Build({960, 540});
  EXPECT_EQ(DrawnIds(), GetParam().drawn);
}

// Deactivating an object takes its child along, hence the empty list for InactiveElement.
// Disabling only the image, filling none of it or removing its rectangle stops that image alone,
// and the child with id 2 is still drawn.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownElementTest,
    ::testing::Values(
        ShownCase{"AllShown", [](Canvas&, Image&) {}, {1, 2}},
        ShownCase{"InactiveCanvas", [](Canvas& c, Image&) { c.gameObject().SetActive(false); }, {}},
        ShownCase{"DisabledCanvas", [](Canvas& c, Image&) { c.SetEnabled(false); }, {}},
        ShownCase{
            "InactiveElement", [](Canvas&, Image& i) { i.gameObject().SetActive(false); }, {}},
        ShownCase{"DisabledImage", [](Canvas&, Image& i) { i.SetEnabled(false); }, {2}},
        ShownCase{"NothingFilled", [](Canvas&, Image& i) { i.fillAmount = 0.0f; }, {2}},
        ShownCase{"NoRectangle",
                  [](Canvas&, Image& i) {
                    i.world().Destroy(i.gameObject().GetComponent<engine::RectTransform>());
                    // Runs one world step between the removal and Build without moving game time
                    // on.
                    i.world().Frame(0.0f);
                  },
                  {2}}),
    testing_support::CaseName());

// A 200 x 100 image at (100, 100) from the top left of a reference-sized target.
class FillFixture : public CanvasFixture {
 protected:
  // The corner's y of 340 is 540 - 100 - 100: the target's height less the image's height less the
  // wanted gap of 100 pixels above it.
  Image* AddFilled(Image::FillMethod method, int origin, float amount) {
    Canvas* canvas = AddCanvas("Canvas", Canvas::RenderMode::ScreenSpace);
    auto* image =
        AddElement("E", canvas->gameObject(), {100, 340, 0}, {200, 100})->AddComponent<Image>();
    image->sprite = {square->name, square};
    image->fillMethod = method;
    image->fillOrigin = origin;
    image->fillAmount = amount;
    return image;
  }
  // The unfilled image's box in target pixels, the base for the expected areas and texture
  // coordinates.
  static constexpr glm::vec4 kBox{100, 100, 200, 100};
};

struct FillCase : testing_support::NamedCase {
  Image::FillMethod method;
  // 0 is the left or the bottom and 1 the right or the top. Radial fills count 0 to 3 as bottom,
  // right, top, left.
  int origin;
  float amount;
  // Fractions of the sprite as x, y, w, h from its top left, while dest is in target pixels.
  glm::vec4 source;
  glm::vec4 dest;
};

class StraightFillTest : public FillFixture, public ::testing::WithParamInterface<FillCase> {};

// Source and dest must lose the same share from the same side; if only one were cropped, the
// picture would be squeezed or stretched instead of uncovered.
TEST_P(StraightFillTest, AFillCropsThePictureAndTheBoxAlike) {
  const FillCase& c = GetParam();
  AddFilled(c.method, c.origin, c.amount);
  Build({960, 540});
  ASSERT_EQ(list.items.size(), 1u);
  const DrawList::Quad& q = QuadOf(list, 0);
  EXPECT_TRUE(Near(q.source, c.source));
  EXPECT_TRUE(Near(q.dest, c.dest));
}

using Fill = Image::FillMethod;
// Half from the right starts at 0.5 of the sprite and at 100 + 200 * 0.5 = 200 on the target.
// Since y runs down in both, half from the bottom starts at 0.5 and at 100 + 100 * 0.5 = 150. An
// origin of 7 acts as 0, an amount of 3 as 1, and a full radial fill stays a quad instead of
// becoming a fan.
INSTANTIATE_TEST_SUITE_P(
    Fills, StraightFillTest,
    ::testing::Values(
        FillCase{
            "HalfFromTheLeft", Fill::Horizontal, 0, 0.5f, {0, 0, 0.5f, 1}, {100, 100, 100, 100}},
        FillCase{"HalfFromTheRight",
                 Fill::Horizontal,
                 1,
                 0.5f,
                 {0.5f, 0, 0.5f, 1},
                 {200, 100, 100, 100}},
        FillCase{"QuarterFromTheLeft",
                 Fill::Horizontal,
                 0,
                 0.25f,
                 {0, 0, 0.25f, 1},
                 {100, 100, 50, 100}},
        FillCase{
            "HalfFromTheBottom", Fill::Vertical, 0, 0.5f, {0, 0.5f, 1, 0.5f}, {100, 150, 200, 50}},
        FillCase{"HalfFromTheTop", Fill::Vertical, 1, 0.5f, {0, 0, 1, 0.5f}, {100, 100, 200, 50}},
        FillCase{"UnknownOriginIsTheFirst",
                 Fill::Horizontal,
                 7,
                 0.5f,
                 {0, 0, 0.5f, 1},
                 {100, 100, 100, 100}},
        FillCase{"FullRadialIsTheWholeQuad",
                 Fill::Radial360,
                 0,
                 1.0f,
                 {0, 0, 1, 1},
                 {100, 100, 200, 100}},
        FillCase{"OverfullIsFull", Fill::Vertical, 0, 3.0f, {0, 0, 1, 1}, {100, 100, 200, 100}}),
    testing_support::CaseName());

// Radial fills: the fan covers `amount` of the box, within the quarters the turn passes.
struct RadialCase : testing_support::NamedCase {
  int origin;
  bool clockwise;
  // The cases use multiples of an eighth, where the sweep ends at a corner or at the middle of a
  // side, so the share of the turn equals the share of the area.
  float amount;
  glm::vec4 bounds;  // of the fan's points, x, y, w, h
};

class RadialFillTest : public FillFixture, public ::testing::WithParamInterface<RadialCase> {};

// Checks the fan by its area, extent and corners rather than by its list of triangles, so the
// builder may cut it up in another way as long as the covered shape is the same.
TEST_P(RadialFillTest, AFanCoversItsShareOfTheBox) {
  const RadialCase& c = GetParam();
  Image* image = AddFilled(Fill::Radial360, c.origin, c.amount);
  image->fillClockwise = c.clockwise;
  // Red and alpha are both one half, so a colour multiplied by its alpha on the way would show up
  // as 0.25.
  image->color = {0.5f, 1, 1, 0.5f};
  Build({960, 540});
  ASSERT_EQ(list.items.size(), 1u);
  ASSERT_EQ(list.items[0].kind, DrawList::Item::Kind::Triangles);
  // The item points to a Triangles entry, whose first and count select a run of list.indices;
  // those in turn point into list.vertices.
  const DrawList::Triangles& fan = list.triangles[list.items[0].index];
  EXPECT_EQ(fan.sprite, square.get());
  float area = 0.0f;
  // Start beyond any pixel in use, so the first point replaces both.
  glm::vec2 low{1e9f}, high{-1e9f};
  for (std::uint32_t i = fan.first; i < fan.first + fan.count; i += 3) {
    const glm::vec2 a = list.vertices[list.indices[i]].position;
    const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
    const glm::vec2 d = list.vertices[list.indices[i + 2]].position;
    // Half the cross product of two edges is the triangle's area; abs makes the winding
    // irrelevant. Overlapping triangles would be counted twice and push the sum over the expected
    // share.
    area += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5f;
    for (const glm::vec2 p : {a, b, d}) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  }
  // A quarter of the 200 x 100 box is 5000 square pixels; the tolerance is one pixel of area.
  EXPECT_NEAR(area, c.amount * kBox.z * kBox.w, 1.0f);
  EXPECT_TRUE(Near(glm::vec4(low, high - low), c.bounds, 0.01f));
  for (std::uint32_t i = fan.first; i < fan.first + fan.count; ++i) {
    const DrawList::Vertex& v = list.vertices[list.indices[i]];
    // The picture's point under each corner of the fan is that point of the box.
    EXPECT_TRUE(Near(v.uv, (v.position - glm::vec2(kBox)) / glm::vec2(kBox.z, kBox.w), 1e-4f));
    EXPECT_EQ(v.color, image->color);
  }
}

// Clockwise from the bottom the sweep goes to the left, so a quarter fills the lower left part of
// the box. An eighth ends at the corner (100, 200): the triangle from the centre (200, 150) over
// (200, 200) has an area of 100 * 50 / 2 = 2500, yet its bounds are those of the whole quarter.
// Seven eighths leave out just one such triangle and therefore reach all four sides.
INSTANTIATE_TEST_SUITE_P(
    Radial, RadialFillTest,
    ::testing::Values(
        RadialCase{"QuarterFromTheBottom", 0, true, 0.25f, {100, 150, 100, 50}},
        RadialCase{"QuarterFromTheRight", 1, true, 0.25f, {200, 150, 100, 50}},
        RadialCase{"QuarterFromTheTop", 2, true, 0.25f, {200, 100, 100, 50}},
        RadialCase{"QuarterFromTheLeft", 3, true, 0.25f, {100, 100, 100, 50}},
        RadialCase{"QuarterFromTheBottomAnticlockwise", 0, false, 0.25f, {200, 150, 100, 50}},
        RadialCase{"EighthFromTheBottom", 0, true, 0.125f, {100, 150, 100, 50}},
        RadialCase{"HalfFromTheTop", 2, true, 0.5f, {200, 100, 100, 100}},
        RadialCase{"MostOfTheTurn", 0, true, 0.875f, {100, 100, 200, 100}}),
    testing_support::CaseName());

TEST_F(DrawListCanvasTest, AnImageWithoutASpriteIsAPlainColourRectangle) {
  Canvas* canvas = AddCanvas("Canvas", Canvas::RenderMode::ScreenSpace);
  auto* image =
      AddElement("E", canvas->gameObject(), {100, 340, 0}, {200, 100})->AddComponent<Image>();
  image->color = {0.2f, 0.4f, 0.6f, 0.8f};
  // No method or origin is set, so the defaults apply: horizontal, from the left. The box shrinks
  // from 200 to 100 pixels wide, even with no picture to crop.
  image->fillAmount = 0.5f;
  Build({960, 540});
  ASSERT_EQ(list.items.size(), 1u);
  ASSERT_EQ(list.items[0].kind, DrawList::Item::Kind::Triangles);
  const DrawList::Triangles& t = list.triangles[list.items[0].index];
  EXPECT_EQ(t.sprite, nullptr);
  // Two triangles of three indices each.
  EXPECT_EQ(t.count, 6u);
  glm::vec2 low{1e9f}, high{-1e9f};
  for (std::uint32_t i = t.first; i < t.first + t.count; ++i) {
    const DrawList::Vertex& v = list.vertices[list.indices[i]];
    EXPECT_EQ(v.color, image->color);
    low = glm::min(low, v.position);
    high = glm::max(high, v.position);
  }
  EXPECT_TRUE(Near(glm::vec4(low, high - low), {100, 100, 100, 100}));
}

TEST_F(DrawListCanvasTest, ATextItemCarriesItsBoxSizeColourAlignmentAndString) {
  Canvas* canvas = AddCanvas("Canvas", Canvas::RenderMode::ScreenSpace);
  canvas->pixelSize = {1920, 1080};
  // On the half-size target the left edge is 200 / 2 = 100, the top edge (1080 - 680 - 200) / 2 =
  // 100, and the size 400 x 100.
  engine::GameObject* title = AddElement("Title", canvas->gameObject(), {200, 680, 0}, {800, 200});
  auto* text = title->AddComponent<engine::Text>();
  text->text = "Найди туалет";
  text->fontSize = 64;
  text->color = {1, 0.5f, 0, 1};
  text->alignment = engine::Text::Alignment::Left;
  text->wrap = false;
  auto* small =
      AddElement("Small", canvas->gameObject(), {0, 0, 0}, {100, 50})->AddComponent<engine::Text>();
  small->text = "x";
  // Font size, alignment and wrapping are left alone on this text, so its item also shows the
  // defaults.
  small->transform().SetLocalScale({2, 2, 1});
  Build({960, 540});
  ASSERT_EQ(list.items.size(), 2u);
  ASSERT_EQ(list.items[0].kind, DrawList::Item::Kind::Text);
  const DrawList::Text& t = list.texts[list.items[0].index];
  EXPECT_TRUE(Near(t.box, {100, 100, 400, 100}));
  EXPECT_FLOAT_EQ(t.pixelSize, 32.0f);  // a 1920 canvas on a 960 target is drawn at half
  EXPECT_EQ(t.color, text->color);
  EXPECT_EQ(t.align, DrawList::Align::Left);
  EXPECT_FALSE(t.wrap);
  // textCount, not strings.size(), bounds the valid indices, because the string list may hold
  // leftovers.
  ASSERT_LT(t.text, list.textCount);
  EXPECT_EQ(list.strings[t.text], "Найди туалет");
  const DrawList::Text& s = list.texts[list.items[1].index];
  EXPECT_FLOAT_EQ(s.pixelSize, 14.0f);  // 14 on the canvas, scaled by 2, drawn at half
  EXPECT_EQ(s.align, DrawList::Align::Center);
  EXPECT_TRUE(s.wrap);
  EXPECT_EQ(list.strings[s.text], "x");
  EXPECT_EQ(list.textCount, 2u);

  // Strings beyond this frame's texts stay for the next.
  title->SetActive(false);
  // Refills the same list, so the references t and s above must not be used from here on; the
  // check below looks the text up again.
  Build({960, 540});
  EXPECT_EQ(list.textCount, 1u);
  // The slot of the hidden title is kept though only one text is live.
  EXPECT_EQ(list.strings.size(), 2u);
  EXPECT_EQ(list.strings[list.texts[0].text], "x");
}

// An outline is given in the canvas's units, like the font size, and scales with it.
TEST_F(DrawListCanvasTest, ATextsOutlineScalesWithItsFontSize) {
  Canvas* canvas = AddCanvas("Canvas", Canvas::RenderMode::ScreenSpace);
  canvas->pixelSize = {1920, 1080};
  auto* text =
      AddElement("Hint", canvas->gameObject(), {0, 0, 0}, {800, 100})->AddComponent<engine::Text>();
  text->text = "Hold Space";
  text->fontSize = 48;
  text->outlineColor = {0.17f, 0.13f, 0.2f, 1.0f};
  text->outlineWidth = 6.0f;
  Build({960, 540});
  ASSERT_EQ(list.texts.size(), 1u);
  // 6 canvas units at a scale of 540 / 1080 = 0.5.
  EXPECT_FLOAT_EQ(list.texts[0].outlinePixels, 3.0f);
  EXPECT_EQ(list.texts[0].outlineColor, text->outlineColor);
}

TEST_F(DrawListCanvasTest, WithoutACameraScreenCanvasesStillDraw) {
  AddSprite("S", {0, 0, 0});
  AddImage("World", AddCanvas("W", Canvas::RenderMode::WorldSpace)->gameObject(), 1);
  AddImage("Screen", AddCanvas("C", Canvas::RenderMode::ScreenSpace)->gameObject(), 2);
  Build({960, 540});
  // Without a camera both the sprite and the world canvas's image drop out, which leaves id 2
  // alone.
  EXPECT_EQ(DrawnIds(), std::vector<float>{2});
  // With no camera to supply a background colour, the list falls back to opaque black.
  EXPECT_EQ(list.background, glm::vec4(0, 0, 0, 1));
}

}  // namespace
