#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine {

// Triangles built by code at run time. Every setter keeps the mesh whole or throws
// std::invalid_argument and changes nothing: triangles come in threes of indices to existing
// vertices, and normals and texture coordinates are either absent or one per vertex. To build a
// mesh with another number of vertices, Clear it first.
class Mesh {
 public:
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }

  void SetVertices(std::vector<glm::vec3> vertices);
  // Moves the vertices in place: the same count, copied into the storage the mesh has, so a
  // mesh that changes shape every frame allocates nothing.
  void MoveVertices(std::span<const glm::vec3> vertices);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetUv(std::vector<glm::vec2> uv);
  void SetTriangles(std::vector<int> triangles);
  void Clear();

 private:
  void CheckPerVertex(std::size_t count, const char* what) const;

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<int> triangles_;
};

}  // namespace engine
