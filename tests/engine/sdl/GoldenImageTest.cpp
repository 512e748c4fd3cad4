// A small scene built in code, turned into a draw list by the builder and drawn headless by the
// software renderer, compared with a reference picture, on a 16:9, a 4:3 and a 21:9 target: the
// world keeps its height, the interface keeps to the corners and edges it is anchored to.
// GUTRUN_UPDATE_GOLDEN=1 writes the references instead; on a mismatch the picture drawn is left
// beside the build to look at.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Image.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoftwareTarget.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/CaseName.h"
#include "tests/support/SoftwareFrame.h"
#include "tests/support/TestComponents.h"

namespace {

using engine::Canvas;
using engine::GameObject;
using engine::Image;

// The three sizes are all 540 pixels high, so the world is drawn at one scale and only the visible
// width changes.
struct GoldenCase : testing_support::NamedCase {
  glm::ivec2 size;
  const char* reference;  // in tests/fixtures/golden
};

class GoldenImageTest : public ::testing::TestWithParam<GoldenCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::RegisterUiTypes();
  }

  // Describes a picture without reading it: the pixel size comes from the caller. Size over pixels
  // per unit gives the world size, so 40 x 20 at 20 is 2 x 1 units.
  std::shared_ptr<engine::Sprite> Sprite(const std::string& name, const std::string& file,
                                         glm::ivec2 size, float pixelsPerUnit) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    sprite->file = file;
    sprite->size = size;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
  }

  // Returns the renderer so that the caller can set a flip, a colour or a draw mode on it.
  engine::SpriteRenderer* AddSprite(const std::shared_ptr<engine::Sprite>& sprite, glm::vec3 at) {
    GameObject* object = world.CreateObject(sprite->name);
    object->transform().SetLocalPosition(at);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = {sprite->name, sprite};
    return renderer;
  }

  // An element whose rectangle has its bottom left corner at `at` from its anchor.
  GameObject* AddElement(const std::string& name, GameObject& canvas, glm::vec3 at, glm::vec2 size,
                         glm::vec2 anchor = {0, 0}) {
    GameObject* element = world.CreateObject(name, &canvas);
    element->transform().SetLocalPosition(at);
    auto* rect = element->AddComponent<engine::RectTransform>();
    // With both anchors on one point the rectangle does not stretch, and `size` is its actual
    // size.
    rect->anchorMin = rect->anchorMax = anchor;
    rect->size = size;
    rect->pivot = {0, 0};
    return element;
  }

  // Texts keep to the middle of the right edge.
  engine::Text* AddText(GameObject& canvas, const std::string& text, glm::vec3 at,
                        engine::Text::Alignment alignment) {
    // The box ends 340 - 300 = 40 canvas units short of the right edge when placed at x = -340,
    // whatever the width of the target.
    auto* t = AddElement("Text", canvas, at, {300, 40}, {1, 0.5f})->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = 26;
    t->alignment = alignment;
    t->color = {0.17f, 0.13f, 0.2f, 1.0f};
    return t;
  }

  void BuildScene() {
    auto quadrants = Sprite("quadrants", "sprites/quadrants.png", {16, 16}, 16.0f);
    auto halves = Sprite("halves", "sprites/halves.svg", {40, 20}, 20.0f);
    auto ball = Sprite("ball", "sprites/ball.png", {64, 64}, 64.0f);
    auto panel = Sprite("panel", "sprites/panel.png", {32, 32}, 32.0f);
    // Leaves a middle of 16 of the 32 pixels. Drawn sliced at 3.6 x 1.4 units the panel stretches
    // that middle, while the corners keep their 8 pixels, a quarter of a unit.
    panel->border = {8, 8, 8, 8};
    auto* camera = world.CreateObject("Camera")->AddComponent<engine::Camera>();
    camera->gameObject().transform().SetLocalPosition({0, 0, -10});
    camera->orthographicSize = 2.7f;  // 100 pixels a unit on a 540-pixel-high target
    camera->backgroundColor = {0.95f, 0.89f, 0.76f, 1.0f};

    // On the 4:3 target the view is 7.2 units wide, from -3.6 to 3.6. This sprite spans -4.5 to
    // -3.5, so only a sliver of it shows there, while the wider targets show it whole.
    AddSprite(quadrants, {-4.0f, 1.6f, 0});
    AddSprite(quadrants, {-2.7f, 1.6f, 0})->flipX = true;
    AddSprite(quadrants, {-1.4f, 1.6f, 0})
        ->gameObject()
        .transform()
        .SetLocalRotation(engine::Transform::ZRotation(30.0f));
    AddSprite(ball, {-4.0f, 0.3f, 0})->color = {1.0f, 0.45f, 0.45f, 1.0f};
    AddSprite(ball, {-2.7f, 0.3f, 0})->color = {1.0f, 1.0f, 1.0f, 0.5f};
    AddSprite(halves, {-1.2f, 0.3f, 0})->flipX = true;
    engine::SpriteRenderer* sliced = AddSprite(panel, {-2.4f, -1.4f, 0});
    sliced->drawMode = engine::SpriteDrawMode::Sliced;
    sliced->size = {3.6f, 1.4f};

    // The gauges keep to the top right corner, a strip stretches across the bottom.
    GameObject* screen = world.CreateObject("Screen");
    screen->AddComponent<Canvas>();
    auto* radial =
        AddElement("Clock", *screen, {-400, -160, 0}, {120, 120}, {1, 1})->AddComponent<Image>();
    radial->sprite = {"ball", ball};
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->fillAmount = 0.7f;
    // Spans 260 to 40 units left of the right edge. The clock ends at 280, so 20 units stay free
    // between them.
    auto* bar =
        AddElement("Gut", *screen, {-260, -120, 0}, {220, 40}, {1, 1})->AddComponent<Image>();
    bar->color = {0.55f, 0.3f, 0.15f, 1.0f};
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.6f;
    auto* strip =
        AddElement("Strip", *screen, {0, 0, 0}, {0, 12})->GetComponent<engine::RectTransform>();
    // AddElement put both anchors in the bottom left corner. Moving only the upper one to the
    // right edge makes the strip as wide as the canvas, with the width of 0 adding nothing to
    // that.
    strip->anchorMax = {1, 0};
    auto* stripImage = strip->gameObject().AddComponent<Image>();
    stripImage->color = {0.17f, 0.13f, 0.2f, 0.8f};
    // Four scripts, so that glyphs beyond Latin are drawn too. The boxes are 40 high and 50 apart,
    // which leaves a gap of 10.
    AddText(*screen, "Run to the toilet!", {-340, 30, 0}, engine::Text::Alignment::Left);
    AddText(*screen, "Беги в туалет!", {-340, -20, 0}, engine::Text::Alignment::Center);
    AddText(*screen, "トイレに急げ！", {-340, -70, 0}, engine::Text::Alignment::Right);
    AddText(*screen, "화장실로 달려!", {-340, -120, 0}, engine::Text::Alignment::Center);

    // A world-space sign of 100 canvas pixels a unit, as interface art is laid out.
    GameObject* sign = world.CreateObject("Sign");
    sign->transform().SetLocalPosition({1.2f, -2.2f, 0});
    // Turns the plate's 240 x 80 canvas pixels into 2.4 x 0.8 world units.
    sign->transform().SetLocalScale({0.01f, 0.01f, 1.0f});
    sign->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    auto* plate = AddElement("Plate", *sign, {0, 0, 0}, {240, 80})->AddComponent<Image>();
    plate->color = {0.87f, 0.9f, 0.89f, 1.0f};
    auto* label = AddElement("Label", *sign, {10, 10, 0}, {220, 60})->AddComponent<engine::Text>();
    label->text = "WC";
    label->fontSize = 44;
    label->color = {0.95f, 0.76f, 0.19f, 1.0f};
  }

  // Declared before the world, so it is set up first and torn down last.
  testing_support::HeadlessSdl pinned;
  engine::World world;
};

// Four bytes a pixel, row after row without padding. A width and height of 0 mean that nothing
// could be read.
struct Picture {
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> rgba;
};

Picture Read(const std::filesystem::path& png) {
  Picture p;
  int channels = 0;
  // The last argument makes the library deliver four channels whatever the file holds; `channels`
  // receives the file's own count and is not needed.
  unsigned char* pixels = stbi_load(png.c_str(), &p.w, &p.h, &channels, 4);
  if (!pixels) return p;
  // The pixels are copied because the library's buffer has to be given back to it. Widening the
  // width first keeps the product from being computed in int.
  p.rgba.assign(pixels, pixels + static_cast<std::size_t>(p.w) * p.h * 4);
  stbi_image_free(pixels);
  return p;
}

// The share of pixels whose every channel is within 8 of the reference's.
double Matching(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t same = 0;
  // Both buffers must have the same length, and not be empty, as `b` is read at the indices of
  // `a`. The test checks the reference's size before it calls this.
  for (std::size_t i = 0; i < a.size(); i += 4) {
    bool close = true;
    // The bytes are promoted to int before the subtraction, so 10 - 200 gives -190 and not a
    // wrapped value.
    for (std::size_t c = 0; c < 4; ++c) close = close && std::abs(a[i + c] - b[i + c]) <= 8;
    same += close;
  }
  return static_cast<double>(same) / static_cast<double>(a.size() / 4);
}

TEST_P(GoldenImageTest, SceneLooksAsItsReference) {
  const glm::ivec2 kSize = GetParam().size;
  const std::filesystem::path kReference =
      std::filesystem::path(GUTRUN_FIXTURES_DIR "/golden") / GetParam().reference;
  BuildScene();
  engine::DrawList list;
  engine::DrawListBuilder().Build(world, kSize, list);
  // Has to outlive the renderer below, which draws through its handle; declaring it first ensures
  // that.
  engine::SdlSoftwareTarget target(kSize);
  engine::Log log;
  engine::SdlRenderer renderer(target.renderer(), log, GUTRUN_FIXTURES_DIR);
  renderer.Draw(list);
  // Anything logged while drawing fails the test even if the picture matches. The first entry is
  // read only when there is one.
  EXPECT_TRUE(log.recent().empty()) << log.recent().front();

  const char* update = std::getenv("GUTRUN_UPDATE_GOLDEN");
  // Only the exact value 1 writes references; the null check must come first, since a string
  // cannot be built from null.
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(renderer.SaveScreenshot(kReference));
    // Skipped and not passed, because a picture just written has been compared with nothing.
    GTEST_SKIP() << "wrote " << kReference;
  }
  const Picture reference = Read(kReference);
  // An unreadable reference has width 0 and stops the test here, before its empty pixels are
  // indexed.
  ASSERT_EQ(reference.w, kSize.x) << kReference << " is missing or unreadable";
  ASSERT_EQ(reference.h, kSize.y);
  const double matching = Matching(target.Rgba(), reference.rgba);
  // At 960 x 540 there are 518400 pixels, so up to 2592 of them may differ.
  if (matching < 0.995) {
    const auto actual =
        std::filesystem::path(GUTRUN_BINARY).parent_path() / ("golden-" + GetParam().name + ".png");
    renderer.SaveScreenshot(actual);
    ADD_FAILURE() << matching * 100.0 << " % of the pixels match " << kReference
                  << "; the picture drawn is " << actual;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenImageTest,
                         ::testing::Values(GoldenCase{"Wide16By9", {960, 540}, "scene.png"},
                                           GoldenCase{"Tablet4By3", {720, 540}, "scene-4x3.png"},
                                           GoldenCase{"Wide21By9", {1260, 540}, "scene-21x9.png"}),
                         testing_support::CaseName());

}  // namespace
