#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Mesh;

// A sheet of cloth for flags and curtains: a grid of points joined by springs, one edge pinned
// to the object, stepped with each fixed step and drawn through the MeshRenderer on its object
// (added when there is none). It lies in the object's own units: x right from the origin, y down
// from it, so a curtain hangs from its top edge and a flag flies from its pole on the left.
// Gravity and the external acceleration act in the same units. The grid and its buffers are
// made once, at the start, so a step allocates nothing.
class Cloth : public Component {
 public:
  enum class PinnedEdge { Top = 0, Left = 1 };
  friend constexpr int EnumValueCount(PinnedEdge) { return 2; }

  // Limits the settings check holds a scene to, so a cloth cannot stall the frame.
  static constexpr int kMaxPoints = 4096;

  glm::vec2 size{2.0f, 1.5f};  // width and height at rest
  int columns = 8;             // points across
  int rows = 6;                // points down
  PinnedEdge pinnedEdge = PinnedEdge::Top;
  float stiffness = 1.0f;  // share of each spring's stretch undone per pass, 0..1
  float damping = 0.02f;   // share of the speed lost per sixtieth of a second, 0..1
  bool useGravity = true;
  glm::vec3 externalAcceleration{0.0f};
  glm::vec4 color{1.0f};

  static void Register();
  // Throws a FieldError naming the setting that a cloth cannot run with.
  void CheckSettings() const;

  void Start() override;
  void FixedUpdate() override;

  // Advances the sheet by dt seconds and puts it on the mesh; steps longer than the sheet can
  // take are slowed down rather than blown up.
  void Step(float dt);

  // Where a point of the grid is now, in the object's units; row 0 is the top.
  glm::vec3 PointAt(int column, int row) const;
  bool IsPinned(int column, int row) const;

 private:
  struct Spring {
    int a = 0;
    int b = 0;
    float rest = 0.0f;
  };

  int IndexOf(int column, int row) const { return row * columns_ + column; }
  void BuildGrid();
  void BuildSprings();
  void BuildMesh();
  void Integrate(float h, glm::vec3 acceleration);
  void RelaxSprings();
  void PutOnMesh();

  int columns_ = 0;
  int rows_ = 0;
  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> previous_;
  std::vector<float> freedom_;  // 0 for a pinned point, 1 for a free one
  std::vector<Spring> springs_;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
