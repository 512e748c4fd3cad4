// The world's sprites through the camera, in drawing order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/ScreenMapping.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/render/DrawListFixture.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CaseName.h"

namespace {

using engine::DrawList;
using testing_support::Landing;
using testing_support::Near;
using testing_support::QuadOf;

class DrawListBuilderTest : public testing_support::DrawListFixture {};

// The camera keeps its height on any target; a wider one sees more to the sides.
struct ViewCase : testing_support::NamedCase {
  glm::ivec2 target;
  glm::vec3 point;     // world position of a one-unit square
  glm::vec2 expected;  // where its centre lands
  // Target height over the 10 units the camera sees: 1080 / 10 = 108, 768 / 10 = 76.8. The phone
  // is the exception, where the band's height counts.
  float pixelsPerUnit;
};

class CameraMappingTest : public testing_support::DrawListFixture,
                          public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraMappingTest, APointLandsWhereTheViewPutsIt) {
  const ViewCase& c = GetParam();
  AddCamera({3, 2, -10}, 5.0f)->aspect = 1.0f;  // the target's shape wins over this
  AddSprite("S", c.point);
  Build(c.target);
  ASSERT_EQ(list.items.size(), 1u);
  const DrawList::Quad& q = QuadOf(list, 0);
  // Landing turns a place inside the quad, (0, 0) its top left and (1, 1) its bottom right, into
  // target pixels.
  EXPECT_TRUE(Near(Landing(q, {0.5f, 0.5f}), c.expected));
  EXPECT_NEAR(q.dest.z, c.pixelsPerUnit, 1e-3f);
  EXPECT_NEAR(q.dest.w, c.pixelsPerUnit, 1e-3f);
  EXPECT_EQ(list.targetSize, c.target);
}

// Offsets from the camera at (3, 2) are multiplied by the pixels per unit, with y turned
// downwards. On 21:9, x = -8 is 11 units to the left: 1260 - 11 * 108 = 72. The phone's band is
// 540 * 3 / 4 = 405 high, giving 40.5 pixels per unit. It starts at (1170 - 405) / 2 = 382.5,
// taken as 382, which puts its centre at 382 + 202.5 = 584.5.
INSTANTIATE_TEST_SUITE_P(
    Targets, CameraMappingTest,
    ::testing::Values(
        ViewCase{"CentreOn16By9", {1920, 1080}, {3, 2, 0}, {960, 540}, 108},
        ViewCase{"CentreOn4By3", {1024, 768}, {3, 2, 0}, {512, 384}, 76.8f},
        ViewCase{"CentreOn21By9", {2520, 1080}, {3, 2, 0}, {1260, 540}, 108},
        ViewCase{"TopEdgeKeepsItsHeight", {1024, 768}, {3, 7, 0}, {512, 0}, 76.8f},
        ViewCase{"SideOn21By9SeesFurther", {2520, 1080}, {-8, 2, 0}, {72, 540}, 108},
        ViewCase{"DepthDoesNotMove", {1920, 1080}, {4, 1, 30}, {1068, 648}, 108},
        // Narrower than 4:3 the view is a 4:3 band across the middle.
        ViewCase{"UprightPhoneSeesA4By3Band", {540, 1170}, {3, 2, 0}, {270, 584.5f}, 40.5f},
        ViewCase{"UprightPhoneBandsTopEdge", {540, 1170}, {3, 7, 0}, {270, 382}, 40.5f}),
    testing_support::CaseName());

TEST_F(DrawListBuilderTest, TheCameraGivesTheBackgroundAndWithoutOneTheWorldIsNotDrawn) {
  AddSprite("S", {0, 0, 0});
  engine::Camera* camera = AddCamera({0, 0, -10}, 5.0f);
  camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
  EXPECT_EQ(Build({800, 600}).background, camera->backgroundColor);
  EXPECT_EQ(list.items.size(), 1u);

  camera->SetEnabled(false);
  // The same list is filled again, so the quad and the background of the build before must be
  // cleared from it.
  Build({800, 600});
  EXPECT_EQ(list.background, glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(list.items.empty());
}

// The first camera sits on an inactive object, the second is disabled, and the fourth is usable
// but later in the scene. Taking a wrong one shows at once: seen from x = 300, the sprite would
// land 30000 pixels left of the centre.
TEST_F(DrawListBuilderTest, TheFirstActiveEnabledCameraInTheSceneIsTheView) {
  AddCamera({100, 0, -10}, 5.0f)->gameObject().SetActive(false);
  AddCamera({200, 0, -10}, 5.0f)->SetEnabled(false);
  AddCamera(kViewCamera, 5.0f);
  AddCamera({300, 0, -10}, 5.0f);
  AddSprite("S", {0, 0, 0});
  Build(kView);
  EXPECT_TRUE(Near(Landing(QuadOf(list, 0), {0.5f, 0.5f}), {500, 500}));
}

// Sorting order first, then depth (farther first), then the order of the scene.
TEST_F(DrawListBuilderTest, SpritesDrawBySortingOrderThenDepthThenSceneOrder) {
  struct Entry {
    const char* name;
    int sortingOrder;
    float z;
  };
  // Sorting order outranks depth: overlay is the farthest at z = 9 yet draws last, under is the
  // nearest at z = -9 yet draws first. Within order 0, back (z = 5) comes before the three at z =
  // 0, which keep their scene order, and front (z = -1) follows them.
  const Entry scene[] = {
      {"front", 0, -1.0f}, {"back", 0, 5.0f},   {"overlay", 2, 9.0f}, {"under", -1, -9.0f},
      {"first", 0, 0.0f},  {"second", 0, 0.0f}, {"third", 0, 0.0f},
  };
  const std::vector<std::string> expected{"under", "back",  "first",  "second",
                                          "third", "front", "overlay"};
  AddCamera({0, 0, -10}, 5.0f);
  std::vector<const engine::SpriteRenderer*> renderers;
  for (const Entry& e : scene) {
    engine::SpriteRenderer* r = AddSprite(e.name, {0, 0, e.z});
    r->sortingOrder = e.sortingOrder;
    r->color.r = static_cast<float>(renderers.size());  // tells the quads apart
    renderers.push_back(r);
  }
  Build({800, 600});
  std::vector<std::string> drawn;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    // Red holds the entry's index, so the colour must reach the quad unchanged, even above 1.
    drawn.push_back(scene[static_cast<std::size_t>(QuadOf(list, i).color.r)].name);
  }
  EXPECT_EQ(drawn, expected);
}

// A sprite far to the side at a near depth, and one straight ahead but deeper: along the view
// the deeper one is farther, from the camera's position the one to the side is.
struct SortModeCase : testing_support::NamedCase {
  engine::Camera::SortMode mode;
  std::vector<std::string> expected;
};

class SortModeTest : public testing_support::DrawListFixture,
                     public ::testing::WithParamInterface<SortModeCase> {};

TEST_P(SortModeTest, TheCamerasSortModeDecidesWhatIsFarther) {
  AddCamera({0, 0, -10}, 5.0f)->sortMode = GetParam().mode;
  // Aside is 10 deep but about 31.6 from the camera, the root of 30 * 30 + 10 * 10; ahead is 15 by
  // either measure. Aside also lies outside the view, whose half width is about 6.7 units, and
  // still has to be listed.
  AddSprite("aside", {30, 0, 0})->color.r = 0.0f;
  AddSprite("ahead", {0, 0, 5})->color.r = 1.0f;
  Build({800, 600});
  ASSERT_EQ(list.items.size(), 2u);
  std::vector<std::string> drawn;
  for (std::size_t i = 0; i < 2; ++i) {
    drawn.push_back(QuadOf(list, i).color.r == 0.0f ? "aside" : "ahead");
  }
  EXPECT_EQ(drawn, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SortModeTest,
    ::testing::Values(
        SortModeCase{"Orthographic", engine::Camera::SortMode::Orthographic, {"ahead", "aside"}},
        SortModeCase{"Default", engine::Camera::SortMode::Default, {"ahead", "aside"}},
        SortModeCase{"Perspective", engine::Camera::SortMode::Perspective, {"aside", "ahead"}}),
    testing_support::CaseName());

TEST_F(DrawListBuilderTest, NothingNearerThanTheNearPlaneIsDrawn) {
  // From z = -10 this puts the near plane at z = -9.5. The sprites are at depths -1, 0.49 and
  // 0.51, so only the last one passes.
  AddCamera({0, 0, -10}, 5.0f)->nearClipPlane = 0.5f;
  AddSprite("behind the camera", {0, 0, -11});
  AddSprite("too near", {0, 0, -9.51f});
  AddSprite("just beyond", {0, 0, -9.49f})->color.r = 0.5f;
  Build({800, 600});
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(QuadOf(list, 0).color.r, 0.5f);
}

// Depth first through the hierarchy; on one object, in the order of its components.
TEST_F(DrawListBuilderTest, SceneOrderIsTheHierarchyDepthFirst) {
  AddCamera({0, 0, -10}, 5.0f);
  engine::SpriteRenderer* parent = AddSprite("parent", {0, 0, 0});
  // Uncle is created before child but must draw after it, so the order comes from the tree and not
  // from creation. All four renderers share sorting order and depth, which leaves the scene order
  // to decide.
  engine::SpriteRenderer* uncle = AddSprite("uncle", {0, 0, 0});
  engine::SpriteRenderer* child = AddSprite("child", {0, 0, 0}, &parent->gameObject());
  // Draws after the object's first renderer and before the child. It borrows the parent's sprite
  // because a renderer without one is not drawn.
  auto* second = parent->gameObject().AddComponent<engine::SpriteRenderer>();
  second->sprite = parent->sprite;
  parent->color.r = 0;
  second->color.r = 1;
  child->color.r = 2;
  uncle->color.r = 3;
  Build({800, 600});
  ASSERT_EQ(list.items.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(QuadOf(list, i).color.r, static_cast<float>(i));
}

TEST_F(DrawListBuilderTest, ASpriteWithoutANumberForItsDepthIsLeftOut) {
  AddCamera({0, 0, -10}, 5.0f);
  // Odd values of i get NaN, so 10 of the 20 remain. NaN compares false with every number, so it
  // has no place in a sort by depth and could upset the order of the other sprites.
  for (int i = 0; i < 20; ++i) AddSprite("S", {0, 0, i % 2 ? std::nanf("") : 0.0f});
  EXPECT_EQ(Build({800, 600}).items.size(), 10u);
}

// A 1 x 2 unit sprite standing on its bottom centre, at (1, 0) of a 100 pixels per unit view
// centred on the origin of a 1000 x 1000 target.
struct PoseCase : testing_support::NamedCase {
  float degrees;
  glm::vec3 scale;
  bool flipX;
  bool flipY;
  glm::vec2 topLeft;      // where the picture's top left corner lands
  glm::vec2 bottomRight;  // and its bottom right
};

class SpritePoseTest : public testing_support::DrawListFixture,
                       public ::testing::WithParamInterface<PoseCase> {};

TEST_P(SpritePoseTest, ThePictureFollowsPivotRotationFlipAndScale) {
  const PoseCase& c = GetParam();
  AddCamera(kViewCamera, 5.0f);
  // 100 x 200 pixels at 100 a unit. The pivot's y is a fraction counted from the bottom, while
  // Landing and the source rectangle count y from the top.
  auto tall =
      std::make_shared<engine::Sprite>(engine::Sprite{"tall", {100, 200}, 100.0f, {0.5f, 0}});
  engine::SpriteRenderer* r = AddSprite("S", {1, 0, 0});
  r->sprite = {"tall", tall};
  r->flipX = c.flipX;
  r->flipY = c.flipY;
  r->color = {1, 0.5f, 0.25f, 0.5f};
  r->transform().SetLocalRotation(engine::Transform::ZRotation(c.degrees));
  r->transform().SetLocalScale(c.scale);
  Build(kView);
  ASSERT_EQ(list.items.size(), 1u);
  const DrawList::Quad& q = QuadOf(list, 0);
  EXPECT_EQ(q.sprite, tall.get());
  // The source stays the whole picture even when flipped; a flip shows only in where the corners
  // land.
  EXPECT_EQ(q.source, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(q.color, r->color);
  EXPECT_TRUE(Near(Landing(q, {0, 0}), c.topLeft));
  EXPECT_TRUE(Near(Landing(q, {1, 1}), c.bottomRight));
  // The pivot stays on the object's position whatever the pose.
  EXPECT_TRUE(Near(glm::vec2(q.dest.x, q.dest.y) + q.pivot, {600, 500}));
}

// The pivot lands at (600, 500). Turned a quarter left, the top left corner's offset of (-0.5, 2)
// units becomes (-2, -0.5), which lands at (400, 550). In TurnedAndFlipped the flip comes before
// the turn: (-0.5, 2) becomes (0.5, 2), then (-2, 0.5), landing at (400, 450). The other way round
// it would land at (800, 550).
INSTANTIATE_TEST_SUITE_P(
    Poses, SpritePoseTest,
    ::testing::Values(
        PoseCase{"Plain", 0, {1, 1, 1}, false, false, {550, 300}, {650, 500}},
        PoseCase{"TurnedQuarterLeft", 90, {1, 1, 1}, false, false, {400, 550}, {600, 450}},
        PoseCase{"FlipX", 0, {1, 1, 1}, true, false, {650, 300}, {550, 500}},
        PoseCase{"FlipY", 0, {1, 1, 1}, false, true, {550, 700}, {650, 500}},
        PoseCase{"ScaledAndMirrored", 0, {2, -1, 1}, false, false, {500, 700}, {700, 500}},
        PoseCase{"FlipXUndoesANegativeScale", 0, {-1, 1, 1}, true, false, {550, 300}, {650, 500}},
        PoseCase{"TurnedAndFlipped", 90, {1, 1, 1}, true, false, {400, 450}, {600, 550}}),
    testing_support::CaseName());

TEST_F(DrawListBuilderTest, AChildTakesItsParentsTurnAndScale) {
  AddCamera(kViewCamera, 5.0f);
  engine::GameObject* parent = Object("parent", {1, 0, 0});
  parent->transform().SetLocalRotation(engine::Transform::ZRotation(90));
  parent->transform().SetLocalScale({2, 2, 1});
  // The child's offset (1, 0) is doubled to (2, 0), turned to (0, 2) and added to the parent's (1,
  // 0).
  AddSprite("S", {1, 0, 0}, parent);
  Build(kView);
  const DrawList::Quad& q = QuadOf(list, 0);
  // Centre at (1, 2); two units square; turned a quarter to the left.
  EXPECT_TRUE(Near(Landing(q, {0.5f, 0.5f}), {600, 300}));
  // The corners lie 100 pixels from the centre on each axis. After the left turn the picture's top
  // edge runs up the left side, from (500, 400) to (500, 200).
  EXPECT_TRUE(Near(Landing(q, {0, 0}), {500, 400}));
  EXPECT_TRUE(Near(Landing(q, {1, 0}), {500, 200}));
}

// A 100 x 100 pixel panel with 20 pixel borders, sliced at two sizes: the corners keep 20 target
// pixels (0.2 units at 100 pixels per unit), the middle takes the rest.
TEST_F(DrawListBuilderTest, SlicedBordersKeepTheirSizeAsTheDrawnSizeChanges) {
  AddCamera(kViewCamera, 5.0f);
  auto panel = std::make_shared<engine::Sprite>(engine::Sprite{"panel", {100, 100}, 100.0f});
  panel->border = {20, 20, 20, 20};
  engine::SpriteRenderer* r = AddSprite("S", {0, 0, 0});
  r->sprite = {"panel", panel};
  r->drawMode = engine::SpriteDrawMode::Sliced;
  for (const glm::vec2 size : {glm::vec2(2, 1), glm::vec2(4, 3)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    r->size = size;
    Build(kView);
    ASSERT_EQ(list.items.size(), 9u);
    // The sprite is centred on (500, 500), with 50 pixels of each unit to either side. At 4 x 3 it
    // spans (300, 350) to (700, 650), and its middle piece (320, 370) to (680, 630).
    const glm::vec2 topLeft = glm::vec2(500, 500) - size * 50.0f;
    // With three pieces to a row, starting at the bottom left, 6 is the top left, 4 the middle and
    // 2 the bottom right.
    const DrawList::Quad& corner = QuadOf(list, 6);  // rows run bottom to top
    // Source rectangles are x, y, width and height as fractions of the picture: 20 / 100 = 0.2 for
    // a border, which leaves 0.6 for the middle.
    EXPECT_TRUE(Near(corner.source, {0, 0, 0.2f, 0.2f}));
    EXPECT_TRUE(Near(Landing(corner, {0, 0}), topLeft));
    EXPECT_TRUE(Near(Landing(corner, {1, 1}), topLeft + glm::vec2(20, 20)));
    const DrawList::Quad& middle = QuadOf(list, 4);
    EXPECT_TRUE(Near(middle.source, {0.2f, 0.2f, 0.6f, 0.6f}));
    EXPECT_TRUE(Near(Landing(middle, {0, 0}), topLeft + glm::vec2(20, 20)));
    EXPECT_TRUE(Near(Landing(middle, {1, 1}), topLeft + size * 100.0f - glm::vec2(20, 20)));
    const DrawList::Quad& bottomRight = QuadOf(list, 2);
    EXPECT_TRUE(Near(bottomRight.source, {0.8f, 0.8f, 0.2f, 0.2f}));
    EXPECT_TRUE(Near(Landing(bottomRight, {1, 1}), topLeft + size * 100.0f));
  }
}

// A sprite without its picture file still draws: the backend shows the missing-art box.
TEST_F(DrawListBuilderTest, OnlyShownRenderersWithASpriteDraw) {
  struct Case {
    const char* name;
    void (*hide)(engine::SpriteRenderer&);
  };
  const Case cases[] = {
      {"inactive object", [](engine::SpriteRenderer& r) { r.gameObject().SetActive(false); }},
      {"inactive parent",
       [](engine::SpriteRenderer& r) { r.gameObject().parent()->SetActive(false); }},
      {"disabled renderer", [](engine::SpriteRenderer& r) { r.SetEnabled(false); }},
      {"no sprite", [](engine::SpriteRenderer& r) { r.sprite = {}; }},
  };
  // Makes sure the sprite has no picture file, so the one item counted before each hide also
  // covers the missing-art case.
  ASSERT_TRUE(square->file.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world each time, as what one case hides would stay hidden for the next. The builder
    // and the list are the fixture's, so they carry over from build to build.
    engine::World fresh;
    engine::GameObject* parent = fresh.CreateObject("parent");
    fresh.CreateObject("Camera")->transform().SetLocalPosition({0, 0, -10});
    fresh.Find("Camera")->AddComponent<engine::Camera>();
    auto* r = fresh.CreateObject("S", parent)->AddComponent<engine::SpriteRenderer>();
    r->sprite = {"square", square};
    builder.Build(fresh, {800, 600}, list);
    EXPECT_EQ(list.items.size(), 1u);
    // The renderer was drawn a moment ago, so an empty list after this comes from the change
    // alone.
    c.hide(*r);
    builder.Build(fresh, {800, 600}, list);
    EXPECT_TRUE(list.items.empty());
  }
}

// Along an axis with borders every piece of a sliced sprite asks for its corners' density,
// however far the middle stretches; along one without, and for a plain sprite, the quad's own
// stretch is what counts (density 0).
struct SlicedDensityCase : testing_support::NamedCase {
  // The first number is the left border and the last the top one, as the cases below use them.
  glm::vec4 border;
  glm::vec2 density;
};

class SlicedDensityTest : public testing_support::DrawListFixture,
                          public ::testing::WithParamInterface<SlicedDensityCase> {};

TEST_P(SlicedDensityTest, EveryPieceAsksForTheDensityOfItsCorners) {
  AddCamera(kViewCamera, 5.0f);  // 100 pixels a unit
  // The picture has 50 pixels a unit and the view 100, so a corner is enlarged 2 times across. Up
  // and down, the scale of 1.5 makes that 3.
  auto panel = std::make_shared<engine::Sprite>(engine::Sprite{"panel", {100, 100}, 50.0f});
  panel->border = GetParam().border;
  engine::SpriteRenderer* sliced = AddSprite("Sliced", {0, 0, 0});
  sliced->sprite = {"panel", panel};
  sliced->drawMode = engine::SpriteDrawMode::Sliced;
  // Eight units are 800 target pixels. With borders all round, the left and right ones take 20 * 2
  // = 40 each, and the 60 pixels between them spread over 720, which is 12 times. The middle must
  // still ask for 2.
  sliced->size = {8, 1};
  sliced->gameObject().transform().SetLocalScale({1, 1.5f, 1});
  Build(kView);
  // Pieces of no width are left out.
  ASSERT_FALSE(list.quads.empty());
  for (const DrawList::Quad& q : list.quads) EXPECT_EQ(q.density, GetParam().density);
}

// Each axis is judged alone, and one border on it is enough: LeftOnly asks for 2 across and 0 up
// and down.
INSTANTIATE_TEST_SUITE_P(
    Borders, SlicedDensityTest,
    ::testing::Values(SlicedDensityCase{"AllRound", {20, 20, 20, 20}, {2.0f, 3.0f}},
                      SlicedDensityCase{"LeftOnly", {20, 0, 0, 0}, {2.0f, 0.0f}},
                      SlicedDensityCase{"TopOnly", {0, 0, 0, 20}, {0.0f, 3.0f}},
                      SlicedDensityCase{"None", {0, 0, 0, 0}, {0.0f, 0.0f}}),
    testing_support::CaseName());

TEST_F(DrawListBuilderTest, APlainSpriteLeavesItsDensityToItsQuad) {
  AddCamera(kViewCamera, 5.0f);
  // The uneven scale would show up in the density if a plain sprite took it from there.
  AddSprite("Plain", {0, 0, 0})->gameObject().transform().SetLocalScale({3, 1.5f, 1});
  Build(kView);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_EQ(list.quads[0].density, glm::vec2(0.0f));
}

// What a scene could show: hidden objects, switched-off renderers, empty fills and templates,
// seen through the camera that shows the scene, not a hidden one.
TEST_F(DrawListBuilderTest, EverythingTheSceneCouldShowIncludesWhatIsHiddenAndTheTemplates) {
  // The UI types must be registered, and the sprite stored under its name, before loading a scene
  // that refers to both.
  engine::RegisterUiTypes();
  world.assets().Add<engine::Sprite>("square", square);
  ASSERT_EQ(world.LoadSceneText("Everything", R"({
    "objects": [
      {"name": "Hidden camera", "active": false, "position": [50, 0, -10],
       "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
      {"name": "Camera", "position": [2, 0, -10],
       "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
      {"name": "Shown", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "square"}}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Child", "components": [
          {"type": "SpriteRenderer", "fields": {"sprite": "square"}}]}]},
      {"name": "Off", "components": [
          {"type": "SpriteRenderer", "enabled": false, "fields": {"sprite": "square"}}]},
      {"name": "Sign", "active": false, "components": [{"type": "Canvas"}], "children": [
          {"name": "Empty", "components": [{"type": "RectTransform"},
              {"type": "Image", "fields": {"sprite": "square", "fillAmount": 0}}]},
          {"name": "Label", "components": [{"type": "RectTransform"},
              {"type": "Text", "fields": {"text": "Game over"}}]}]}
    ],
    "templates": [{"name": "Puff", "position": [2, 0, 0],
        "components": [{"type": "SpriteRenderer", "fields": {"sprite": "square"}}]}]
  })",
                                "Everything.json"),
            std::nullopt);
  // Only Shown comes through here: Hidden's child, Off, the inactive sign and the template stay
  // out.
  Build(kView);
  EXPECT_EQ(list.quads.size(), 1u);
  EXPECT_TRUE(list.texts.empty());

  builder.BuildEverything(world, kView, list);
  // The shown, hidden, switched-off and template sprites, and the empty image.
  ASSERT_EQ(list.quads.size(), 5u);
  ASSERT_EQ(list.texts.size(), 1u);
  // A text item holds an index into the list's strings, not the words themselves.
  EXPECT_EQ(list.strings[list.texts[0].text], "Game over");
  EXPECT_TRUE(Near(Landing(list.quads[0], {0.5f, 0.5f}), {500, 500}));
  const auto puff = std::find_if(list.quads.begin(), list.quads.end(), [](const DrawList::Quad& q) {
    return std::abs(Landing(q, {0.5f, 0.5f}).x - 700.0f) < 0.01f;
  });
  EXPECT_NE(puff, list.quads.end()) << "the template is not where it stands";

  // The next plain build shows only what is shown again.
  Build(kView);
  EXPECT_EQ(list.quads.size(), 1u);
}

TEST_F(DrawListBuilderTest, AWarmBuildAllocatesNothing) {
  if (!testing_support::AllocationCount::available()) {
    GTEST_SKIP() << "allocations are not counted in a sanitizer build";
  }
  AddCamera({0, 0, -10}, 5.0f);
  for (int i = 0; i < 50; ++i) {
    // Four sorting orders and three depths give the sort real work in the build that is measured.
    AddSprite("S", {i * 0.1f, 0, i % 3})->sortingOrder = i % 4;
  }
  engine::SpriteRenderer* sliced = AddSprite("sliced", {0, 0, 0});
  sliced->drawMode = engine::SpriteDrawMode::Sliced;
  // The border sits on the shared square, but only the sliced renderer is cut by it; the plain
  // sprites stay one quad each.
  square->border = {10, 10, 10, 10};
  Build({1280, 720});
  Build({1280, 720});
  // The two builds before this may allocate while their storage grows; only the third is counted.
  const testing_support::AllocationCount count;
  Build({1280, 720});
  EXPECT_EQ(count.allocations(), 0u);
  // 50 plain sprites and 9 pieces, so the build that was counted drew the whole scene.
  EXPECT_EQ(list.items.size(), 59u);
}

}  // namespace
