/*
 * Checks that a component switches the camera on its own object from sorting by distance to
 * sorting by depth, and that it logs a message when that object has no camera. Two sprites are
 * placed so that the two sorts disagree, and the built draw list is turned back into sprite names,
 * so the tests compare the order really drawn. The switch comes with the first frame after the
 * component is added, not with the adding itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/camera/DebugCamera.h"
#include "tests/support/TestComponents.h"

namespace {

// A sprite far to the side at a near depth and one straight ahead, deeper: they swap places
// between a sort by distance from the camera and a sort by depth along the view.
class DebugCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    engine::GameObject* object = world.CreateObject("Main Camera");
    object->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    camera = object->AddComponent<engine::Camera>();
    camera->sortMode = engine::Camera::SortMode::Perspective;
    // Seen from z = -10, "aside" is about 31.6 away at depth 10 and "ahead" is 15 away at depth
    // 15. The farther sprite is drawn first, so each sort gives its own order.
    AddSprite("aside", {30.0f, 0.0f, 0.0f});
    AddSprite("ahead", {0.0f, 0.0f, 5.0f});
  }

  void AddSprite(const std::string& name, glm::vec3 at) {
    engine::GameObject* object = world.CreateObject(name);
    object->transform().SetLocalPosition(at);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = {picture->name, picture};
    // The red channel carries the sprite's index in names through the draw list, so it must be set
    // before the name is pushed.
    renderer->color.r = static_cast<float>(names.size());
    names.push_back(name);
  }

  std::vector<std::string> Drawn() {
    builder.Build(world, {800, 600}, list);
    std::vector<std::string> drawn;
    for (const engine::DrawList::Quad& q : list.quads) {
      // A red value that is no index of names makes at() throw instead of reading past the end.
      drawn.push_back(names.at(static_cast<std::size_t>(q.color.r)));
    }
    return drawn;
  }

  std::shared_ptr<engine::Sprite> picture =
      std::make_shared<engine::Sprite>(engine::Sprite{"square", {100, 100}, 100.0f});
  engine::World world;
  engine::Camera* camera = nullptr;
  std::vector<std::string> names;
  engine::DrawListBuilder builder;
  engine::DrawList list;
};

TEST_F(DebugCameraTest, WhenItStartsTheCameraSortsByDepthAlongTheViewOnly) {
  camera->gameObject().AddComponent<game::DebugCamera>();
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"aside", "ahead"}));
  world.Frame(0.02f);
  EXPECT_EQ(camera->sortMode, engine::Camera::SortMode::Orthographic);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"ahead", "aside"}));
}

TEST_F(DebugCameraTest, WithoutACameraOnItsObjectItSaysSo) {
  world.CreateObject("Stand")->AddComponent<game::DebugCamera>();
  world.Frame(0.02f);
  EXPECT_TRUE(world.log().Contains("there is no camera on the object"));
  // The camera on the other object keeps its mode, so the component looks only at its own object.
  EXPECT_EQ(camera->sortMode, engine::Camera::SortMode::Perspective);
}

}  // namespace
