/*
 * Keeps the arrays of a triangle mesh in agreement with each other. Each setter checks its input
 * against what is already stored and only then takes it over, so a throw leaves the mesh as it
 * was. That fixes the order of calls: vertices first, then normals, uv and triangles in any order.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
  // The highest index speaks for all of them, since SetTriangles lets no negative one in. If it is
  // 5, six vertices pass and five throw.
  const auto used = std::max_element(triangles_.begin(), triangles_.end());
  if (used != triangles_.end() && static_cast<std::size_t>(*used) >= vertices.size()) {
    throw std::invalid_argument("mesh: the triangles use vertex " + std::to_string(*used) +
                                " but only " + std::to_string(vertices.size()) + " are given");
  }
  // An empty array counts as absent and fits any number of vertices.
  const auto differs = [&](std::size_t n) { return n != 0 && n != vertices.size(); };
  if (differs(normals_.size()) || differs(uv_.size())) {
    throw std::invalid_argument("mesh: " + std::to_string(vertices.size()) +
                                " vertices do not match the normals or uv; Clear the mesh first");
  }
  vertices_ = std::move(vertices);
}

void Mesh::MoveVertices(std::span<const glm::vec3> vertices) {
  // The copy below does not grow the storage, so a longer span would write past its end.
  if (vertices.size() != vertices_.size()) {
    throw std::invalid_argument("mesh: " + std::to_string(vertices.size()) +
                                " vertices cannot move the " + std::to_string(vertices_.size()) +
                                " it has");
  }
  std::copy(vertices.begin(), vertices.end(), vertices_.begin());
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  CheckPerVertex(normals.size(), "normals");
  normals_ = std::move(normals);
}

void Mesh::SetUv(std::vector<glm::vec2> uv) {
  CheckPerVertex(uv.size(), "uv");
  uv_ = std::move(uv);
}

void Mesh::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0) {
    throw std::invalid_argument("mesh: " + std::to_string(triangles.size()) +
                                " triangle indices are not a multiple of 3");
  }
  // With 4 vertices the indices 0 to 3 pass. An empty list passes too and removes the triangles.
  for (int index : triangles) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices_.size()) {
      throw std::invalid_argument("mesh: triangle index " + std::to_string(index) +
                                  " is not one of the " + std::to_string(vertices_.size()) +
                                  " vertices");
    }
  }
  triangles_ = std::move(triangles);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
}

void Mesh::CheckPerVertex(std::size_t count, const char* what) const {
  // Zero passes, which lets an empty array take the normals or uv away again.
  if (count != 0 && count != vertices_.size()) {
    throw std::invalid_argument("mesh: " + std::to_string(count) + " " + what + " for " +
                                std::to_string(vertices_.size()) + " vertices");
  }
}

}  // namespace engine
