/*
 * Builds a small quad and checks that a mesh keeps its vertices, normals, uv and triangles
 * consistent with one another. Data that does not fit is refused with an exception and leaves the
 * mesh usable, while clearing it first lets a different vertex count in. The last two tests look
 * shaders up by exact name and let two renderers hold one mesh and one material through shared
 * pointers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/TestComponents.h"

using engine::Mesh;
using engine::Shader;

namespace {

// A unit quad of two triangles.
Mesh Quad() {
  // The vertices go in first because normals and uv are checked against their count and triangle
  // indices against their range. Both triangles wind the same way: the cross product of the edges
  // 0-2 and 0-1 is (0, 0, -1), which agrees with the normals.
  Mesh mesh;
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  mesh.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  mesh.SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh.SetTriangles({0, 2, 1, 0, 3, 2});
  return mesh;
}

TEST(MeshTest, KeepsTheDataItIsGiven) {
  const Mesh mesh = Quad();
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(mesh.vertices(), (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  EXPECT_EQ(mesh.normals(), std::vector<glm::vec3>(4, glm::vec3(0, 0, -1)));
  EXPECT_EQ(mesh.uv(), (std::vector<glm::vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1, 0, 3, 2}));
}

TEST(MeshTest, RefusesDataThatDoesNotFitAndChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(Mesh&)> change;
  };
  const std::vector<Case> cases = {
      {"an index past the vertices",
       [](Mesh& m) {
         // Four vertices allow the indices 0 to 3, so 4 is the first one out of range.
         m.SetTriangles({0, 1, 4});
       }},
      {"a negative index",
       [](Mesh& m) {
         m.SetTriangles({0, -1, 2});
       }},
      {"indices not in threes",
       [](Mesh& m) {
         // Every index here is in range, so only the count of four can be the reason for the
         // refusal.
         m.SetTriangles({0, 1, 2, 3});
       }},
      {"too few normals",
       [](Mesh& m) {
         m.SetNormals({{0, 0, 1}});
       }},
      {"too many uv", [](Mesh& m) { m.SetUv(std::vector<glm::vec2>(5)); }},
      {"fewer vertices than the triangles use",
       [](Mesh& m) {
         m.SetVertices({{0, 0, 0}});
       }},
      {"other vertices under the normals",
       [](Mesh& m) { m.SetVertices(std::vector<glm::vec3>(6)); }},
      {"moving fewer vertices than it has",
       [](Mesh& m) {
         const std::vector<glm::vec3> three(3);
         m.MoveVertices(three);
       }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh quad, so one change that slips through cannot disturb the
    // cases after it.
    Mesh mesh = Quad();
    EXPECT_THROW(c.change(mesh), std::invalid_argument) << c.what;
    EXPECT_EQ(mesh.vertices().size(), 4u) << c.what;
    EXPECT_EQ(mesh.normals().size(), 4u) << c.what;
    EXPECT_EQ(mesh.uv().size(), 4u) << c.what;
    EXPECT_EQ(mesh.triangles().size(), 6u) << c.what;
  }
}

TEST(MeshTest, MovingVerticesKeepsTheRestAndTheStorage) {
  Mesh mesh = Quad();
  // Taken before the move, so that the comparison below shows the new positions were written into
  // the same buffer and not into a new one.
  const glm::vec3* storage = mesh.vertices().data();
  const std::vector<glm::vec3> moved{{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
  mesh.MoveVertices(moved);
  EXPECT_EQ(mesh.vertices(), moved);
  EXPECT_EQ(mesh.vertices().data(), storage);
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1, 0, 3, 2}));
  EXPECT_EQ(mesh.uv().size(), 4u);
}

TEST(MeshTest, ClearLetsItBeRebuiltWithOtherVertices) {
  Mesh mesh = Quad();
  // Without this the three new vertices would be refused, since the quad's triangles still use
  // index 3 and four normals are set. Empty normals and uv do not count as a mismatch.
  mesh.Clear();
  EXPECT_TRUE(mesh.vertices().empty() && mesh.normals().empty() && mesh.uv().empty() &&
              mesh.triangles().empty());
  mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  mesh.SetTriangles({0, 1, 2});
  EXPECT_EQ(mesh.triangles().size(), 3u);
}

TEST(MeshTest, ShadersAreFoundByTheirNamesOnly) {
  const Shader* standard = Shader::Find("Standard");
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->name(), "Standard");
  // A second lookup gives the same object, so shaders can be compared by address.
  EXPECT_EQ(Shader::Find("Standard"), standard);
  ASSERT_NE(Shader::Find("Sprites/Default"), nullptr);
  EXPECT_EQ(Shader::Find("Sprites/Default")->name(), "Sprites/Default");
  EXPECT_EQ(Shader::Find("Nope"), nullptr);
  EXPECT_EQ(Shader::Find("standard"), nullptr);
  EXPECT_EQ(Shader::Find(""), nullptr);
}

TEST(MeshTest, ARendererSharesItsMeshAndMaterial) {
  testing_support::RegisterTestTypes();
  engine::RegisterUiTypes();
  engine::World world;
  auto mesh = std::make_shared<Mesh>(Quad());
  auto material = std::make_shared<engine::Material>(*Shader::Find("Standard"));
  material->color = {1, 0.5f, 0, 1};
  auto* a = world.CreateObject("A")->AddComponent<engine::MeshRenderer>();
  auto* b = world.CreateObject("B")->AddComponent<engine::MeshRenderer>();
  a->mesh = b->mesh = mesh;
  a->material = b->material = material;
  // Changed through the local handle after both renderers were given the mesh: b must see 3
  // indices and not the quad's 6.
  mesh->SetTriangles({0, 1, 2});
  EXPECT_EQ(b->mesh->triangles().size(), 3u);
  EXPECT_EQ(&b->material->shader(), Shader::Find("Standard"));
  EXPECT_EQ(b->material->color, glm::vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(world.FindObjectsOfType<engine::MeshRenderer>().size(), 2u);
}

}  // namespace
