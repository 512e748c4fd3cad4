// Anchored objects as the player sees them: the frame loop gives the camera the screen's shape,
// the anchor places the object by it, and the picture shows it at the edge of the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/FrameLoop.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScreenMapping.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ui/FakeAnchor.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestComponents.h"

using AnchorType = game::FakeAnchor::AnchorType;

namespace {

// A screen of a fixed size that keeps the last picture shown on it.
class Screen : public engine::Platform {
 public:
  explicit Screen(glm::ivec2 size) : size_(size) {}

  engine::DrawList last;

  bool Open(const Config&) override { return true; }
  void Close() override {}
  const std::string& error() const override { return error_; }
  void PollEvents(engine::Input&) override {}
  double Now() const override { return now_ += 1.0 / 60.0; }
  glm::ivec2 ScreenSize() const override { return size_; }
  bool HasFocus() const override { return true; }
  bool TakeWentToBackground() override { return false; }
  void Prepare(const engine::DrawList&) override {}
  void Present(const engine::DrawList& list) override { last = list; }
  bool SaveScreenshot(const std::filesystem::path&) override { return false; }
  bool OpenAudio(engine::Audio&) override { return false; }
  void PumpAudio(engine::Audio&) override {}

 private:
  glm::ivec2 size_;
  mutable double now_ = 0.0;
  std::string error_;
};

struct ScreenCase : testing_support::NamedCase {
  glm::ivec2 size;
};

class AnchoredOnScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* camera = world.CreateObject("Main Camera");
    camera->transform().SetPosition({30.0f, 4.0f, -10.0f});
    engine::Camera& cam = *camera->AddComponent<engine::Camera>();
    cam.orthographicSize = 10.8f;
    cam.aspect = 16.0f / 9.0f;  // as the scene says; the screen decides
  }

  // A 2 x 1 unit sign whose pivot is the corner or edge it is pinned by.
  const engine::Sprite* AddSign(const char* name, AnchorType type, glm::vec2 pivot, float scale) {
    auto sprite = std::make_shared<engine::Sprite>(engine::Sprite{name, {200, 100}, 100.0f, pivot});
    engine::GameObject* sign = world.CreateObject(name);
    sign->AddComponent<engine::SpriteRenderer>()->sprite = {name, sprite};
    auto* anchor = sign->AddComponent<game::FakeAnchor>();
    anchor->anchorType = type;
    anchor->scale = scale;
    // In front of the camera by more than its near plane, on any screen.
    anchor->offset = {0.0f, 0.0f, 5.0f};
    sprites.push_back(sprite);
    return sprite.get();
  }

  const engine::DrawList::Quad* QuadOf(const Screen& screen, const engine::Sprite* sprite) {
    for (const auto& q : screen.last.quads) {
      if (q.sprite == sprite) return &q;
    }
    return nullptr;
  }

  engine::World world;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
};

// An upright phone shows the picture in a 4:3 band, whose edges are the view's.
TEST_P(AnchoredOnScreenTest, SignsKeepToTheirEdgeAndTheirShareOfTheScreensWidth) {
  const glm::vec4 picture = engine::ScreenMapping::For(GetParam().size).picture;
  const glm::vec2 size{picture.z, picture.w};
  Screen screen(GetParam().size);
  const engine::Sprite* left = AddSign("left", AnchorType::Left, {0.0f, 0.5f}, 0.5f);
  const engine::Sprite* corner = AddSign("corner", AnchorType::TopLeft, {0.0f, 1.0f}, 0.5f);
  app::FrameLoop loop(world, screen, {});
  loop.Step();
  loop.Step();

  EXPECT_FLOAT_EQ(world.Find("Main Camera")->GetComponent<engine::Camera>()->aspect,
                  size.x / size.y);
  const auto* l = QuadOf(screen, left);
  const auto* c = QuadOf(screen, corner);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(l->dest.x, picture.x, 0.5f);
  EXPECT_NEAR(l->dest.y + l->dest.w / 2.0f, picture.y + size.y / 2.0f, 0.5f);
  EXPECT_NEAR(c->dest.x, picture.x, 0.5f);
  EXPECT_NEAR(c->dest.y, picture.y, 0.5f);
  // 2 units x 0.5 x the aspect, of a view 21.6 x the aspect wide: the same share on any screen.
  EXPECT_NEAR(l->dest.z / size.x, 1.0f / 21.6f, 1e-3f);
  EXPECT_NEAR(c->dest.w / c->dest.z, 0.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchoredOnScreenTest,
                         ::testing::Values(ScreenCase{"Wide16by9", {1920, 1080}},
                                           ScreenCase{"Tablet4by3", {1024, 768}},
                                           ScreenCase{"PhoneHeldUpright", {540, 1170}}),
                         testing_support::CaseName{});

}  // namespace
