#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestComponents.h"

namespace testing_support {

// A world built in code, its builder and the list it fills.
class DrawListFixture : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTypes(); }

  engine::GameObject* Object(const std::string& name, glm::vec3 at,
                             engine::GameObject* parent = nullptr) {
    engine::GameObject* object = world.CreateObject(name, parent);
    object->transform().SetLocalPosition(at);
    return object;
  }

  // A camera whose view is `size` world units from the middle to the top.
  engine::Camera* AddCamera(glm::vec3 at, float size) {
    auto* camera = Object("Camera", at)->AddComponent<engine::Camera>();
    camera->orthographicSize = size;
    return camera;
  }

  engine::SpriteRenderer* AddSprite(const std::string& name, glm::vec3 at,
                                    engine::GameObject* parent = nullptr) {
    auto* renderer = Object(name, at, parent)->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = {square->name, square};
    return renderer;
  }

  // A view on which world (0, 0) lands at pixel (500, 500) at 100 pixels a unit, for a camera
  // of size 5 at kViewCamera: wider than 4:3, so the picture fills the target.
  static constexpr glm::ivec2 kView{1400, 1000};
  static constexpr glm::vec3 kViewCamera{2.0f, 0.0f, -10.0f};

  const engine::DrawList& Build(glm::ivec2 target) {
    builder.Build(world, target, list);
    return list;
  }

  // 100 pixels at 100 per unit: one world unit square, turned about its centre.
  std::shared_ptr<engine::Sprite> square =
      std::make_shared<engine::Sprite>(engine::Sprite{"square", {100, 100}, 100.0f});
  engine::World world;
  engine::DrawListBuilder builder;
  engine::DrawList list;
};

// Where a point of a quad's source (0..1 across it, from its top left) lands on the target: the
// source is mirrored inside dest, then dest is turned clockwise about its pivot.
inline glm::vec2 Landing(const engine::DrawList::Quad& q, glm::vec2 at) {
  const glm::vec2 inside{(q.flipX ? 1.0f - at.x : at.x) * q.dest.z,
                         (q.flipY ? 1.0f - at.y : at.y) * q.dest.w};
  const glm::vec2 d = inside - q.pivot;
  const float a = glm::radians(q.angle);
  const glm::vec2 turned{d.x * std::cos(a) - d.y * std::sin(a),
                         d.x * std::sin(a) + d.y * std::cos(a)};
  return glm::vec2(q.dest.x, q.dest.y) + q.pivot + turned;
}

// The quad an item draws; fails the test if it draws something else.
inline const engine::DrawList::Quad& QuadOf(const engine::DrawList& list, std::size_t item) {
  const engine::DrawList::Item& i = list.items.at(item);
  EXPECT_EQ(i.kind, engine::DrawList::Item::Kind::Quad) << "item " << item;
  return list.quads.at(i.index);
}

// Two target points within eps pixels of each other on both axes.
inline ::testing::AssertionResult Near(glm::vec2 a, glm::vec2 b, float eps = 0.01f) {
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ") is not near (" << b.x << ", " << b.y << ")";
}

// Two rectangles (x, y, w, h) within eps of each other in every number.
inline ::testing::AssertionResult Near(glm::vec4 a, glm::vec4 b, float eps = 1e-4f) {
  for (int i = 0; i < 4; ++i) {
    if (!(std::abs(a[i] - b[i]) <= eps)) {
      return ::testing::AssertionFailure()
             << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not near (" << b.x
             << ", " << b.y << ", " << b.z << ", " << b.w << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
