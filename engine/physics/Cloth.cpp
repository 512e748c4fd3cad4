/*
 * Simulates a pinned sheet as a grid of points held together by distance springs. Start checks the
 * settings, then builds the grid, the springs and the mesh in that order, since the later two read
 * the grid's points. Each fixed step is cut into substeps that move the points freely and then
 * pull the springs back towards their rest lengths; the mesh gets the result once, after the last
 * substep. The point, previous-point and freedom arrays share one row-by-row index.
 */
#include "engine/physics/Cloth.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

constexpr float kGravity = -9.81f;
// Short substeps keep stiff springs stable; a step needing more than the most of them is
// slowed down instead.
constexpr float kLongestSubstep = 1.0f / 50.0f;
constexpr int kMostSubsteps = 8;
constexpr int kRelaxPasses = 4;
constexpr float kDampingRate = 60.0f;  // damping is given per this many parts of a second

bool InUnitRange(float v) {
  return v >= 0.0f && v <= 1.0f;
}

// One NaN or infinite component drops the whole vector; once in a point it would spread through
// the springs and stay.
glm::vec3 FiniteOrZero(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : glm::vec3(0.0f);
}

}  // namespace

void Cloth::Register() {
  Registry::Get()
      .Register<Cloth>("Cloth")
      .Field("size", &Cloth::size)
      .Field("columns", &Cloth::columns)
      .Field("rows", &Cloth::rows)
      .Field("pinnedEdge", &Cloth::pinnedEdge)
      .Field("stiffness", &Cloth::stiffness)
      .Field("damping", &Cloth::damping)
      .Field("useGravity", &Cloth::useGravity)
      .Field("externalAcceleration", &Cloth::externalAcceleration)
      .Field("color", &Cloth::color)
      .Check(&Cloth::CheckSettings);
}

void Cloth::CheckSettings() const {
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y))) {
    throw FieldError(fmt::format("\"size\" ({}, {}) is not a positive size", size.x, size.y));
  }
  // Widened before multiplying: 100000 by 100000 would overflow an int and could slip under the
  // limit.
  if (columns < 2 || rows < 2 || columns * static_cast<long long>(rows) > kMaxPoints) {
    throw FieldError(
        fmt::format("\"columns\" {} and \"rows\" {} must be 2 or more, at most {} points", columns,
                    rows, kMaxPoints));
  }
  if (!InUnitRange(stiffness)) {
    throw FieldError(fmt::format("\"stiffness\" {} is outside 0..1", stiffness));
  }
  if (!InUnitRange(damping)) {
    throw FieldError(fmt::format("\"damping\" {} is outside 0..1", damping));
  }
}

void Cloth::Start() {
  // The fields are public and can be set from code, so they are checked before any buffer is sized
  // from them.
  CheckSettings();
  BuildGrid();
  BuildSprings();
  BuildMesh();
}

void Cloth::FixedUpdate() {
  Step(world().clock().deltaTime());
}

void Cloth::Step(float dt) {
  if (points_.empty() || !(dt > 0.0f)) return;
  // A dt of 0.05 gives 3 substeps of about 0.0167. A dt of 1 would need 50, is held to 8 of 0.02,
  // and so moves the sheet on by only 0.16 seconds.
  const int substeps =
      std::clamp(static_cast<int>(std::ceil(dt / kLongestSubstep)), 1, kMostSubsteps);
  const float h = std::min(dt / static_cast<float>(substeps), kLongestSubstep);
  glm::vec3 acceleration = FiniteOrZero(externalAcceleration);
  if (useGravity) acceleration.y += kGravity;
  for (int i = 0; i < substeps; ++i) {
    Integrate(h, acceleration);
    RelaxSprings();
  }
  PutOnMesh();
}

glm::vec3 Cloth::PointAt(int column, int row) const {
  // Throws std::out_of_range when the index falls outside the points, as any index does before
  // Start.
  return points_.at(static_cast<std::size_t>(IndexOf(column, row)));
}

bool Cloth::IsPinned(int column, int row) const {
  return freedom_.at(static_cast<std::size_t>(IndexOf(column, row))) == 0.0f;
}

void Cloth::BuildGrid() {
  // The grid keeps its own counts, so changing the public ones later does not shift the indices
  // into buffers already built.
  columns_ = columns;
  rows_ = rows;
  const auto count = static_cast<std::size_t>(columns_ * rows_);
  points_.resize(count);
  freedom_.resize(count);
  // There is one gap fewer than points: 8 columns over a width of 2 lie 2/7 apart. The minimum of
  // two points each way keeps this from dividing by zero.
  const glm::vec2 spacing = size / glm::vec2(columns_ - 1, rows_ - 1);
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const auto i = static_cast<std::size_t>(IndexOf(column, row));
      points_[i] = {static_cast<float>(column) * spacing.x, -static_cast<float>(row) * spacing.y,
                    0.0f};
      const bool pinned = pinnedEdge == PinnedEdge::Top ? row == 0 : column == 0;
      freedom_[i] = pinned ? 0.0f : 1.0f;
    }
  }
  // Equal positions now and before mean the sheet starts at rest.
  previous_ = points_;
}

// Springs run along the rows and columns only: cloth gives freely across its cells, and
// diagonals would lock the cells along the pinned edge so the sheet could neither hang nor swing.
void Cloth::BuildSprings() {
  springs_.clear();
  const auto join = [&](int a, int b) {
    const float rest =
        glm::distance(points_[static_cast<std::size_t>(a)], points_[static_cast<std::size_t>(b)]);
    springs_.push_back({a, b, rest});
  };
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const int i = IndexOf(column, row);
      // Joining only to the right and downwards makes each spring once: 8 by 6 points give 42
      // along the rows and 40 down the columns.
      if (column + 1 < columns_) join(i, IndexOf(column + 1, row));
      if (row + 1 < rows_) join(i, IndexOf(column, row + 1));
    }
  }
}

void Cloth::BuildMesh() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) renderer = gameObject().AddComponent<MeshRenderer>();
  // A material of its own, so the colour set here does not tint other objects.
  auto material = std::make_shared<Material>(*Shader::Find("Sprites/Default"));
  material->color = color;
  renderer->material = std::move(material);

  mesh_ = std::make_shared<Mesh>();
  mesh_->SetVertices(points_);
  mesh_->SetNormals(std::vector<glm::vec3>(points_.size(), glm::vec3(0.0f, 0.0f, -1.0f)));
  std::vector<glm::vec2> uv(points_.size());
  std::vector<int> triangles;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      // v runs from 1 at the top row to 0 at the bottom, against the row count.
      uv[static_cast<std::size_t>(IndexOf(column, row))] = {
          static_cast<float>(column) / static_cast<float>(columns_ - 1),
          1.0f - static_cast<float>(row) / static_cast<float>(rows_ - 1)};
      // The last column and row start no cell, but their points still need the uv set above.
      if (column + 1 == columns_ || row + 1 == rows_) continue;
      const int a = IndexOf(column, row), b = IndexOf(column + 1, row);
      const int c = IndexOf(column, row + 1), d = IndexOf(column + 1, row + 1);
      // The two triangles share the diagonal from b to c and wind the same way.
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  }
  mesh_->SetUv(std::move(uv));
  mesh_->SetTriangles(std::move(triangles));
  // The renderer is given the same mesh that PutOnMesh moves later.
  renderer->mesh = mesh_;
}

// Verlet: the speed is what the last substep moved, less the damping.
void Cloth::Integrate(float h, glm::vec3 acceleration) {
  // The power makes the loss depend on time, not on the number of substeps: damping 0.02 with h
  // 0.02 keeps 0.98^1.2, about 0.976.
  const float keep = std::pow(1.0f - damping, h * kDampingRate);
  const glm::vec3 push = acceleration * h * h;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    // Must be read before previous_ is overwritten on the next line.
    const glm::vec3 moved = (points_[i] - previous_[i]) * keep;
    previous_[i] = points_[i];
    points_[i] += (moved + push) * freedom_[i];
  }
}

// Each spring pulls its ends back towards its rest length; a pinned end does not give.
void Cloth::RelaxSprings() {
  // Corrections are applied at once, so each spring disturbs its neighbours and several passes are
  // needed to settle them. previous_ is left alone, which turns every correction into speed for
  // the next substep.
  for (int pass = 0; pass < kRelaxPasses; ++pass) {
    for (const Spring& s : springs_) {
      glm::vec3& a = points_[static_cast<std::size_t>(s.a)];
      glm::vec3& b = points_[static_cast<std::size_t>(s.b)];
      const float wa = freedom_[static_cast<std::size_t>(s.a)];
      const float wb = freedom_[static_cast<std::size_t>(s.b)];
      const glm::vec3 d = b - a;
      const float length = glm::length(d);
      // Ends that coincide give no direction to pull in, and two pinned ends would divide by zero.
      if (!(length > 1e-6f) || wa + wb == 0.0f) continue;
      // With stiffness 1, rest 1 and length 1.5, two free ends move 0.25 each; if one is pinned,
      // the other moves the full 0.5. A spring shorter than its rest gives a negative factor and
      // pushes its ends apart.
      const glm::vec3 fix = d * (stiffness * (length - s.rest) / (length * (wa + wb)));
      a += fix * wa;
      b -= fix * wb;
    }
  }
}

void Cloth::PutOnMesh() {
  if (mesh_) mesh_->MoveVertices(points_);
}

}  // namespace engine
