// Particles, meshes and the camera's effects in the draw list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/Shader.h"
#include "tests/engine/render/DrawListFixture.h"
#include "tests/support/CaseName.h"

namespace {

using engine::DrawList;
using testing_support::Near;

// Runs particles, a mesh and post-processing through the draw list builder and checks the
// resulting triangles and effect values. ParticlesAfter moves the world on, rebuilds the list and
// returns a copy of its vertices, so that the tests can compare one moment with a later one; Reach
// reduces such a copy to its spread. Particles follow the world's scaled clock, while the effects'
// time runs on when that clock is stopped, and the tests set timeScale to 0 to tell the two apart.
class DrawListWorldTest : public testing_support::DrawListFixture {
 protected:
  // The particles' vertices after `seconds` more of game time, centred on the target.
  std::vector<DrawList::Vertex> ParticlesAfter(float seconds) {
    // Zero seconds skips the frame altogether and only builds the list from the present state.
    if (seconds > 0.0f) world.Frame(seconds);
    Build(kView);
    // An empty result means that nothing was drawn, but also that the list held anything besides
    // one run of triangles. Tests that use this helper must therefore keep sprites and other
    // drawables out of the world.
    if (list.items.size() != 1 || list.items[0].kind != DrawList::Item::Kind::Triangles) {
      return {};
    }
    const DrawList::Triangles& t = list.triangles[list.items[0].index];
    EXPECT_EQ(t.sprite, nullptr);
    EXPECT_EQ(t.count % 6, 0u);  // squares
    // Returned by value: the next Build refills the list, and earlier results have to outlive it.
    return list.vertices;
  }

  // The distance in pixels of the farthest vertex from (500, 500), where the world's origin lands
  // in kView. It is only meaningful for a system placed at the origin.
  static float Reach(const std::vector<DrawList::Vertex>& vertices) {
    float reach = 0.0f;
    for (const auto& v : vertices) reach = std::max(reach, glm::length(v.position - 500.0f));
    return reach;
  }
};

TEST_F(DrawListWorldTest, ParticlesSpreadAndFadeOverTheirDuration) {
  AddCamera(kViewCamera, 5.0f);
  auto* particles = Object("Puff", {0, 0, 0})->AddComponent<engine::ParticleSystem>();
  particles->duration = 1.0f;
  // Creating the component is not enough; nothing is drawn before Play.
  EXPECT_TRUE(ParticlesAfter(0).empty());
  particles->Play();
  const auto early = ParticlesAfter(0.2f);
  ASSERT_FALSE(early.empty());
  const auto late = ParticlesAfter(0.6f);
  ASSERT_EQ(late.size(), early.size());
  EXPECT_GT(Reach(late), Reach(early));
  // Comparing vertex 0 with vertex 0 relies on the particles keeping their order between builds,
  // which the equal sizes checked above support.
  EXPECT_LT(late[0].color.a, early[0].color.a);
  // Nothing moves while the clock stands: the picture follows play time, not frames.
  world.clock().timeScale = 0.0f;
  // The play time stays at 0.2 + 0.6 = 0.8 seconds here, since a frame of 0.3 scaled by 0 adds
  // nothing.
  const auto paused = ParticlesAfter(0.3f);
  ASSERT_EQ(paused.size(), late.size());
  for (std::size_t i = 0; i < late.size(); ++i) {
    EXPECT_EQ(paused[i].position, late[i].position);
    EXPECT_EQ(paused[i].color, late[i].color);
  }
  world.clock().timeScale = 1.0f;
  // The clock runs again: 0.8 + 0.3 = 1.1 seconds is past the duration of 1, so the puff is over.
  EXPECT_TRUE(ParticlesAfter(0.3f).empty());
}

TEST_F(DrawListWorldTest, StoppedOrHiddenParticlesDrawNothing) {
  AddCamera(kViewCamera, 5.0f);
  auto* particles = Object("Puff", {0, 0, 0})->AddComponent<engine::ParticleSystem>();
  // Looping keeps the system alive through the long first step, so the later empty results come
  // from disabling and stopping, not from running out.
  particles->loop = true;
  particles->Play();
  EXPECT_FALSE(ParticlesAfter(5.0f).empty());
  particles->SetEnabled(false);
  EXPECT_TRUE(ParticlesAfter(0.1f).empty());
  // Enabled again before Stop, so that Stop alone has to account for the last empty result.
  particles->SetEnabled(true);
  particles->Stop();
  EXPECT_TRUE(ParticlesAfter(0.1f).empty());
}

// A 4 x 1 unit band whose lower left corner is at (-2, -1), nearer than a sprite behind it.
TEST_F(DrawListWorldTest, AMeshIsColouredTrianglesSortedByDepth) {
  AddCamera(kViewCamera, 5.0f);
  AddSprite("Behind", {0, 0, 0});
  // At z = -9 the band is one unit from the camera at z = -10 while the sprite is ten away, so the
  // band must come second, on top.
  engine::GameObject* band = Object("Band", {-2, -1, -9});
  auto* renderer = band->AddComponent<engine::MeshRenderer>();
  renderer->material = std::make_shared<engine::Material>(*engine::Shader::Find("Standard"));
  renderer->material->color = {0.8f, 0.1f, 0.1f, 0.9f};
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}});
  mesh->SetTriangles({0, 2, 1, 2, 3, 1});
  mesh->SetUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  renderer->mesh = mesh;
  Build(kView);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].kind, DrawList::Item::Kind::Quad);
  ASSERT_EQ(list.items[1].kind, DrawList::Item::Kind::Triangles);
  const DrawList::Triangles& t = list.triangles[list.items[1].index];
  EXPECT_EQ(t.sprite, nullptr);
  ASSERT_EQ(t.count, 6u);
  // At 100 pixels a unit around (500, 500), the corner (-2, -1) lands at (500 - 200, 500 + 100) =
  // (300, 600). The band is 400 wide and 100 high, so its upper edge is at y = 500.
  const glm::vec2 expected[] = {{300, 600}, {700, 600}, {300, 500}, {700, 500}};
  const glm::vec2 uv[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};  // the picture's y runs down
  const int triangles[] = {0, 2, 1, 2, 3, 1};
  for (std::uint32_t i = 0; i < t.count; ++i) {
    // Followed through the index list and compared corner by corner, so the check does not depend
    // on where the mesh's vertices are stored in the list.
    const DrawList::Vertex& v = list.vertices[list.indices[t.first + i]];
    EXPECT_TRUE(Near(v.position, expected[triangles[i]]));
    EXPECT_TRUE(Near(v.uv, uv[triangles[i]]));
    EXPECT_EQ(v.color, renderer->material->color);
  }

  renderer->SetEnabled(false);
  // Only the sprite is left.
  EXPECT_EQ(Build(kView).items.size(), 1u);
}

// Each effect counts only while its switch is on; the grain's clock runs in real time.
struct EffectCase : testing_support::NamedCase {
  void (*set)(engine::PostProcessing&);
  // Filled in the order saturation, temperature, tint, vignette, grain, bloom, time. The time is
  // not taken from here but checked against 0.5 in the test.
  DrawList::Effects expected;
};

class EffectsTest : public testing_support::DrawListFixture,
                    public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectsTest, OnlySwitchedOnEffectsReachTheList) {
  engine::Camera* camera = AddCamera({0, 0, -10}, 5.0f);
  auto* post = camera->gameObject().AddComponent<engine::PostProcessing>();
  // Each strength is non-zero before the case runs, so a zero in the list can only mean that the
  // effect was held back.
  post->saturation = -40;
  post->temperature = 20;
  post->tint = 10;
  post->vignetteIntensity = 0.4f;
  post->grainIntensity = 0.3f;
  post->bloomIntensity = 2.0f;
  GetParam().set(*post);
  // With the game clock stopped, a frame of half a second still has to show up as 0.5 in the
  // effects' time; scaled time would stay at 0.
  world.clock().timeScale = 0.0f;
  world.Frame(0.5f);
  const DrawList::Effects& fx = Build({800, 600}).effects;
  const DrawList::Effects& e = GetParam().expected;
  EXPECT_EQ(fx.saturation, e.saturation);
  EXPECT_EQ(fx.temperature, e.temperature);
  EXPECT_EQ(fx.tint, e.tint);
  EXPECT_EQ(fx.vignette, e.vignette);
  EXPECT_EQ(fx.grain, e.grain);
  EXPECT_EQ(fx.bloom, e.bloom);
  EXPECT_DOUBLE_EQ(fx.time, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectsTest,
    ::testing::Values(EffectCase{"AllOff", [](engine::PostProcessing&) {}, {0, 0, 0, 0, 0, 0, 0}},
                      EffectCase{"ColourGrading",
                                 [](engine::PostProcessing& p) { p.colorGradingEnabled = true; },
                                 {-40, 20, 10, 0, 0, 0, 0}},
                      EffectCase{"Vignette",
                                 [](engine::PostProcessing& p) { p.vignetteEnabled = true; },
                                 {0, 0, 0, 0.4f, 0, 0, 0}},
                      EffectCase{"Grain",
                                 [](engine::PostProcessing& p) { p.grainEnabled = true; },
                                 {0, 0, 0, 0, 0.3f, 0, 0}},
                      EffectCase{"Bloom",
                                 [](engine::PostProcessing& p) { p.bloomEnabled = true; },
                                 {0, 0, 0, 0, 0, 2.0f, 0}},
                      EffectCase{"DisabledComponent",
                                 [](engine::PostProcessing& p) {
                                   // The switches are on, so the zeros expected for these effects
                                   // must come from the disabled component.
                                   p.colorGradingEnabled = p.vignetteEnabled = p.grainEnabled =
                                       true;
                                   p.SetEnabled(false);
                                 },
                                 {0, 0, 0, 0, 0, 0, 0}}),
    testing_support::CaseName());

// The camera's own object has no PostProcessing here, and a strong vignette on another object must
// not stand in for it.
TEST_F(DrawListWorldTest, EffectsComeFromTheCamerasObjectOnly) {
  AddCamera({0, 0, -10}, 5.0f);
  auto* elsewhere = Object("Elsewhere", {0, 0, 0})->AddComponent<engine::PostProcessing>();
  elsewhere->vignetteEnabled = true;
  elsewhere->vignetteIntensity = 1.0f;
  EXPECT_EQ(Build({800, 600}).effects.vignette, 0.0f);
}

}  // namespace
