/*
 * Checks what a camera does at game over: effect layers go on, a designer clip plays, the view
 * punches in, a sign and an ad follow, and its buttons come last. The clip writes the component's
 * fields, and the component copies them to the post-processing stack while the clip plays; grain
 * reaches the stack without one. Build() runs a frame, so the component has found its clip player
 * and stack before GameOver() is called. Leaving out parts shows which are optional, like the
 * stack, and which stop the sequence with an exception, like the clip or the sign. Other tests
 * cover the band's mesh and the saved background colour.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ClipPlayer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessing.h"
#include "engine/services/AdBridge.h"
#include "game/camera/PostProcessingAnimation.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestComponents.h"

using game::PostProcessingAnimation;
using testing_support::Step;

namespace {

constexpr float kDt = 0.25f;  // exact in binary: 2.25 s and 6.25 s land on frames 9 and 25

struct ClipValue {
  const char* field;
  float value;
};

// What the designer clip holds the effect values at.
const std::vector<ClipValue> kClipValues = {{"bloom", 3.0f},        {"saturation", -40.0f},
                                            {"temperature", 25.0f}, {"tint", 7.0f},
                                            {"vignette", 0.6f},     {"focus", 4.0f}};

// Builds a one-second clip with a track for each value. The curves are constant, so the moment at
// which a frame samples them makes no difference, and the values all differ, so two mixed-up
// fields would show.
engine::Clip DramaClip() {
  engine::Clip clip{"Drama", 1.0f, {}};
  for (const ClipValue& v : kClipValues) {
    clip.tracks.push_back(
        {"", "PostProcessingAnimation", v.field, engine::Curve::Constant(v.value)});
  }
  return clip;
}

class PostProcessingAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    world.folders() = engine::DataFolders(dir.path(), dir.path());
  }

  // "Main Camera" at (2, 3, -10) with size 10 and 16:9, and an inactive sign with its buttons.
  void Build(bool withStack = true, bool withPlayer = true, bool withClip = true) {
    cameraObject = world.CreateObject("Main Camera");
    cameraObject->transform().SetLocalPosition({2.0f, 3.0f, -10.0f});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 10.0f;
    // Half the view's width is 10 * 16 / 9 = 17.78, the number behind the band's expected size and
    // place.
    camera->aspect = 16.0f / 9.0f;
    camera->nearClipPlane = 0.3f;
    if (withStack) stack = cameraObject->AddComponent<engine::PostProcessing>();
    if (withPlayer) player = cameraObject->AddComponent<engine::ClipPlayer>();
    // The player is still null when it was left out, so it has to be tested before the clip is
    // added.
    if (player && withClip) player->clips.push_back(DramaClip());
    effects = cameraObject->AddComponent<PostProcessingAnimation>();

    sign = world.CreateObject("Wasted");
    reload = world.CreateObject("ReloadB (1)", sign);
    menu = world.CreateObject("MenuB (1)", sign);
    // The buttons are switched off themselves, not only through the sign, so showing the sign does
    // not show them; they need their own step later.
    reload->SetActive(false);
    menu->SetActive(false);
    sign->SetActive(false);
    effects->wasted = sign->ref();
    world.Frame(kDt);  // runs Start
  }

  const std::vector<engine::AdRequest>& Ads() {
    return world.Service<engine::AdBridge>().requests();
  }
  std::size_t DeathAds() {
    return world.Service<engine::AdBridge>().CountOf(engine::AdKind::Death);
  }

  testing_support::TempDir dir;
  engine::World world;
  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::PostProcessing* stack = nullptr;
  engine::ClipPlayer* player = nullptr;
  PostProcessingAnimation* effects = nullptr;
  engine::GameObject* sign = nullptr;
  engine::GameObject* reload = nullptr;
  engine::GameObject* menu = nullptr;
};

TEST_F(PostProcessingAnimationTest, StartFindsTheClipPlayerAndTheStackForEveryLayer) {
  Build();
  EXPECT_EQ(effects->anim.get(), player);
  // The five layer references share one stack component, so a test can read any effect's result
  // from it.
  for (const auto* layer :
       {&effects->bloomLayer, &effects->colorGradingLayer, &effects->vignetteLayer,
        &effects->depthOfFieldLayer, &effects->grainLayer}) {
    EXPECT_EQ(layer->get(), stack);
  }
}

TEST_F(PostProcessingAnimationTest, GrainReachesTheStackFromTheNextFrameWithoutAClip) {
  Build();
  // Calls add up to 3 * 0.1 = 0.3 but only change the component; the stack still reads 0 until the
  // next frame copies the sum.
  for (int n = 0; n < 3; ++n) effects->AddGrain(0.1f);
  EXPECT_EQ(stack->grainIntensity, 0.0f);
  world.Frame(kDt);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(stack->grainIntensity, 0.3f, 1e-6f);

  // Replaces the sum of 0.3 instead of adding to it.
  effects->SetGrain(0.05f);
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(stack->grainIntensity, 0.05f);
}

TEST_F(PostProcessingAnimationTest, WithoutAPlayingClipTheEffectValuesStayOutOfTheStack) {
  Build();
  effects->bloom = 5.0f;
  effects->focus = 1.0f;
  world.Frame(kDt);
  // The stack keeps its starting values of 0 and 10, since only a playing clip opens the way for
  // these fields.
  EXPECT_EQ(stack->bloomIntensity, 0.0f);
  EXPECT_EQ(stack->focusDistance, 10.0f);
}

class PostProcessingAnimationLayerSwitches : public PostProcessingAnimationTest,
                                             public ::testing::WithParamInterface<bool> {};

TEST_P(PostProcessingAnimationLayerSwitches, GameOverSwitchesOnBloomGradingAndDepthOfFieldOnly) {
  Build();
  const bool before = GetParam();
  // Running with both starting states tells a layer left alone from one that is set to a fixed
  // state.
  stack->vignetteEnabled = before;
  stack->grainEnabled = before;
  effects->GameOver();
  EXPECT_TRUE(stack->bloomEnabled);
  EXPECT_TRUE(stack->colorGradingEnabled);
  EXPECT_TRUE(stack->depthOfFieldEnabled);
  EXPECT_EQ(stack->vignetteEnabled, before);
  EXPECT_EQ(stack->grainEnabled, before);
}

INSTANTIATE_TEST_SUITE_P(VignetteAndGrainBefore, PostProcessingAnimationLayerSwitches,
                         ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "On" : "Off");
                         });

TEST_F(PostProcessingAnimationTest, TheClipValuesReachTheStackWhileItPlaysAndStayAfter) {
  Build();
  effects->GameOver();
  ASSERT_TRUE(player->isPlaying());
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(stack->bloomIntensity, 3.0f);
  EXPECT_FLOAT_EQ(stack->saturation, -40.0f);
  EXPECT_FLOAT_EQ(stack->temperature, 25.0f);
  EXPECT_FLOAT_EQ(stack->tint, 7.0f);
  EXPECT_FLOAT_EQ(stack->vignetteIntensity, 0.6f);
  EXPECT_FLOAT_EQ(stack->focusDistance, 4.0f);

  // Five frames of 0.25 s have now passed since GameOver(), 1.25 s in all.
  Step(world, 4, kDt);  // past the clip's 1 s
  ASSERT_FALSE(player->isPlaying());
  // The clip no longer writes these fields, so the new values stay in the component and must not
  // reach the stack, which keeps the clip's last ones.
  effects->bloom = 99.0f;
  effects->focus = 1.0f;
  world.Frame(kDt);
  EXPECT_FLOAT_EQ(stack->bloomIntensity, 3.0f);
  EXPECT_FLOAT_EQ(stack->focusDistance, 4.0f);
}

TEST_F(PostProcessingAnimationTest, ZoomPunchesInEasesBackAndPunchesHarderAtTheSign) {
  Build();
  constexpr float dt = 0.05f;
  effects->GameOver();
  // The first punch takes 1 off the size of 10 inside GameOver() itself, before a frame has run.
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
  world.Frame(dt);
  // The way back is 1 unit in 2.25 s, so a frame of 0.05 s covers 0.05 / 2.25 = 1/45 of it.
  EXPECT_NEAR(camera->orthographicSize, 9.0f + 1.0f / 45.0f, 1e-4f);
  Step(world, 43, dt);  // 2.2 s
  // After 44 of 45 such steps about 0.022 is still missing, which the tolerance of 0.03 covers.
  EXPECT_NEAR(camera->orthographicSize, 10.0f, 0.03f);
  Step(world, 2, dt);  // 2.3 s
  // The second punch takes 2 off the full size, twice as much as the first.
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
  // A zoom still running would overwrite this value in the next frame.
  camera->orthographicSize = 12.0f;
  world.Frame(dt);
  EXPECT_EQ(camera->orthographicSize, 12.0f) << "the zoom routine has ended";
}

TEST_F(PostProcessingAnimationTest, SignAndDeathAdAt2p25sAndButtonsAt6p25s) {
  Build();
  effects->GameOver();
  // Eight frames end at 2.0 s, one frame before the sign is due.
  Step(world, 8, kDt);
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_TRUE(Ads().empty());

  world.Frame(kDt);
  EXPECT_TRUE(sign->activeSelf());
  ASSERT_EQ(Ads().size(), 1u);
  EXPECT_EQ(Ads()[0].kind, engine::AdKind::Death);
  // The single mesh renderer is the band that comes with the sign.
  EXPECT_EQ(world.FindObjectsOfType<engine::MeshRenderer>().size(), 1u);

  Step(world, 15, kDt);  // 6.0 s
  EXPECT_FALSE(reload->activeSelf());
  EXPECT_FALSE(menu->activeSelf());
  // Frame 25 ends at 6.25 s, four seconds after the sign appeared. The buttons' step must not
  // request a second ad.
  world.Frame(kDt);
  EXPECT_TRUE(reload->activeSelf());
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(Ads().size(), 1u);
  EXPECT_EQ(DeathAds(), 1u);
}

TEST_F(PostProcessingAnimationTest, TheBandSpansTwiceTheViewAcrossTheMiddleBeyondTheNearPlane) {
  Build();
  // Called directly to get the band without waiting 2.25 s, so the camera still has its full size
  // of 10.
  effects->WastedSign();
  const auto renderers = world.FindObjectsOfType<engine::MeshRenderer>();
  ASSERT_EQ(renderers.size(), 1u);
  const engine::GameObject& band = renderers[0]->gameObject();
  // The band has no parent, so its place is worked out once from the camera's position and it does
  // not move along with the camera.
  EXPECT_EQ(band.parent(), nullptr);
  // The last vertex is the corner opposite the origin, so it holds the quad's width and height.
  const glm::vec3 corner = renderers[0]->mesh->vertices()[3];
  // The view is 2 * 17.78 = 35.56 wide and the band twice that, 71.11. Its height of 5 is a
  // quarter of the view's 20.
  EXPECT_NEAR(corner.x, 71.11f, 0.01f);
  EXPECT_NEAR(corner.y, 5.0f, 1e-5f);
  const glm::vec3 at = band.transform().position();
  // The quad grows from its lower left corner, so it starts at the view's left edge, 17.78 left of
  // the camera, and half its height, 2.5, below the middle.
  EXPECT_NEAR(at.x - 2.0f, -17.78f, 0.01f);
  EXPECT_NEAR(at.y, 3.0f - 2.5f, 1e-5f);
  // The near plane lies 0.3 ahead of the camera and the band 0.1 beyond it; nearer than the plane
  // it would be clipped away.
  EXPECT_NEAR(at.z, -10.0f + 0.4f, 1e-5f);
}

TEST_F(PostProcessingAnimationTest, TheQuadIsTwoTrianglesFacingTheCameraWithAStandardMaterial) {
  engine::GameObject* quad = world.CreateObject("Quad");
  // Needs only the object to fill, so this test runs without Build().
  PostProcessingAnimation::CreateQuadFrom(*quad, 3.0f, 2.0f);
  const auto* renderer = quad->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->material, nullptr);
  EXPECT_EQ(renderer->material->shader().name(), "Standard");
  EXPECT_EQ(renderer->material->color, glm::vec4(1.0f));
  ASSERT_NE(renderer->mesh, nullptr);
  const engine::Mesh& mesh = *renderer->mesh;
  EXPECT_EQ(mesh.vertices(),
            (std::vector<glm::vec3>{
                {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}}));
  // The triangles share the edge between vertices 1 and 2 and run the same way round, so both face
  // the same side. The normals point to negative z, where the camera stands.
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1, 2, 3, 1}));
  EXPECT_EQ(mesh.normals(), std::vector<glm::vec3>(4, glm::vec3(0.0f, 0.0f, -1.0f)));
  EXPECT_EQ(mesh.uv(),
            (std::vector<glm::vec2>{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}));
}

TEST_F(PostProcessingAnimationTest, ACameraWithoutAStackSkipsTheLayersAndRunsTheSequence) {
  Build(/*withStack=*/false);
  EXPECT_FALSE(effects->bloomLayer);
  EXPECT_FALSE(effects->grainLayer);
  // Adding grain and running frames must also work with no stack to write to.
  effects->AddGrain(0.2f);
  EXPECT_NO_THROW(effects->GameOver());
  EXPECT_FLOAT_EQ(camera->orthographicSize, 9.0f);
  Step(world, 9, kDt);
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_EQ(Ads().size(), 1u);
  EXPECT_EQ(DeathAds(), 1u);
}

struct MissingClipCase : testing_support::NamedCase {
  bool withPlayer;
  bool withClip;
};

class PostProcessingAnimationMissingClip : public PostProcessingAnimationTest,
                                           public ::testing::WithParamInterface<MissingClipCase> {};

TEST_P(PostProcessingAnimationMissingClip, GameOverFailsAfterTheLayersAreOn) {
  Build(true, GetParam().withPlayer, GetParam().withClip);
  // The exception comes after the layers are switched on, and they are not switched back. It comes
  // before the zoom and the sign's timer, so the size is still 10 and nothing is scheduled.
  EXPECT_THROW(effects->GameOver(), std::runtime_error);
  EXPECT_TRUE(stack->bloomEnabled);
  EXPECT_TRUE(stack->depthOfFieldEnabled);
  EXPECT_EQ(camera->orthographicSize, 10.0f);
  EXPECT_FALSE(effects->IsInvoking("WastedSign"));
}

// A missing player and a player without clips must fail in the same way.
INSTANTIATE_TEST_SUITE_P(Cases, PostProcessingAnimationMissingClip,
                         ::testing::Values(MissingClipCase{"NoClipPlayer", false, false},
                                           MissingClipCase{"NoClip", true, false}),
                         testing_support::CaseName{});

TEST_F(PostProcessingAnimationTest, WithoutASignTheSignStepFailsBeforeTheAd) {
  Build();
  // Cleared after the start, so the reference is already empty when the sign is needed.
  effects->wasted = {};
  EXPECT_THROW(effects->WastedSign(), std::runtime_error);
  EXPECT_TRUE(Ads().empty());
  // The buttons' timer is not set either, so a failed sign leaves no later step behind.
  EXPECT_FALSE(effects->IsInvoking("WastedSignHelper"));
}

struct BackgroundCase : testing_support::NamedCase {
  int blackCalls;
  glm::vec4 expected;
};

class PostProcessingAnimationBackground : public PostProcessingAnimationTest,
                                          public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(PostProcessingAnimationBackground, ReturnBackgroundRestoresTheLastSavedColour) {
  Build();
  camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
  for (int n = 0; n < GetParam().blackCalls; ++n) {
    // Each call saves the current colour before painting black, so a second call in a row saves
    // black over the real colour.
    effects->SetBlackBackground();
    EXPECT_EQ(camera->backgroundColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  }
  effects->ReturnBackground();
  EXPECT_EQ(camera->backgroundColor, GetParam().expected);
}

// Without a save the stored colour is all zeros, alpha included, while a saved black has an alpha
// of 1; that tells the first case from the last.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostProcessingAnimationBackground,
    ::testing::Values(BackgroundCase{"NoEarlierSave", 0, glm::vec4(0.0f)},
                      BackgroundCase{"OneSave", 1, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f)},
                      BackgroundCase{"TwoSavesKeepBlack", 2, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)}),
    testing_support::CaseName{});

}  // namespace
