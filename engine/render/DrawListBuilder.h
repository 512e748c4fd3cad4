#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ScreenMapping.h"
#include "engine/ui/UiFrame.h"

namespace engine {

class Camera;
class Canvas;
class Component;
class GameObject;
class Image;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
struct Sprite;
class Text;
class World;

// Turns a world's render model into one frame's draw list: the first active camera's view of
// the sprites, particles and meshes, sorted by sorting order, then depth (along the view, or
// from the camera's position under a perspective sort), then scene order; the
// canvases over them by their sorting order; the camera's post effects. It keeps its scratch
// buffers, so once they have grown to a scene's size a frame allocates nothing.
class DrawListBuilder {
 public:
  void Build(const World& world, glm::ivec2 target, DrawList& list);
  // What the scene could show at this size, not only what it shows now: hidden objects,
  // switched-off components and the scene's templates too, where they stand. A backend gets
  // their pictures ready from it, so none is made the first time it appears.
  void BuildEverything(const World& world, glm::ivec2 target, DrawList& list);

 private:
  // World units to target pixels for the view of a camera: its height fills the picture's.
  struct View {
    glm::vec2 center{0.0f};  // world position at the middle of the picture
    glm::vec2 half{0.0f};    // target pixels of the middle of the picture
    float pixelsPerUnit = 0.0f;

    glm::vec2 ToTarget(glm::vec2 world) const {
      return {half.x + (world.x - center.x) * pixelsPerUnit,
              half.y - (world.y - center.y) * pixelsPerUnit};
    }
  };

  // An object's world position, rotation and scale, as its transform reports them.
  struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };

  // Something the camera shows, with what it is sorted by.
  struct WorldEntry {
    enum class Kind : std::uint8_t { Sprite, Particles, Mesh };
    Kind kind = Kind::Sprite;
    const Component* component = nullptr;
    Pose pose;
  };

  // What a world entry is drawn by, small so that sorting moves little; `entry` is the entry's
  // index, which is also its place in the scene.
  struct SortKey {
    int sortingOrder = 0;
    float depth = 0.0f;
    std::uint32_t entry = 0;
  };

  struct CanvasEntry {
    const Canvas* canvas = nullptr;
    std::uint32_t sceneOrder = 0;
    Pose pose;
  };

  // Where a canvas's units land on the target: x right, y up, scaled per axis.
  struct CanvasMap {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
  };

  // Screen vectors of one world unit along an object's x and y axes, at its origin.
  struct Frame2D {
    glm::vec2 origin{0.0f};
    glm::vec2 axisX{0.0f};
    glm::vec2 axisY{0.0f};
  };

  void BuildWith(const World& world, glm::ivec2 target, DrawList& list);
  // Whether an object or component is walked: when it is shown, or always for everything.
  bool Walks(const GameObject& object) const;
  bool Walks(const Component& component) const;
  // `live`: the object and its parents are shown, so its camera may be the one that looks.
  void Collect(const GameObject& object, const Pose& parent, bool live);
  void CollectComponents(const GameObject& object, const Pose& pose, bool live);
  void SortWorld();
  void EmitWorld();
  void EmitSprite(const SpriteRenderer& renderer, const Pose& pose);
  void EmitSliced(const SpriteRenderer& renderer, const Frame2D& frame);
  void EmitPiece(const Sprite* sprite, const Frame2D& frame, glm::vec4 local, glm::vec4 source,
                 glm::vec4 color, glm::vec2 density);
  void EmitParticles(const ParticleSystem& system, const Pose& pose);
  void EmitMesh(const MeshRenderer& renderer, const Pose& pose);
  void EmitCanvases();
  void EmitElements(const GameObject& object, const CanvasMap& map, const UiFrame& frame,
                    bool isRoot);
  void EmitImage(const Image& image, glm::vec4 box);
  void EmitRadial(const Image& image, glm::vec4 box, float amount);
  void EmitRectangle(const Sprite* sprite, glm::vec4 box, glm::vec4 source, glm::vec4 color);
  void EmitText(const Text& text, glm::vec4 box, float pixelSize);
  void EmitEffects(const World& world);
  Frame2D FrameOf(const Pose& pose, bool flipX, bool flipY) const;
  bool CanvasMapOf(const CanvasEntry& entry, CanvasMap& map) const;

  // Starts a triangle item; vertices and indices added after it belong to it.
  void BeginTriangles(const Sprite* sprite);
  void AddVertex(glm::vec2 position, glm::vec4 color, glm::vec2 uv);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

  DrawList* list_ = nullptr;
  bool everything_ = false;
  const Camera* camera_ = nullptr;
  Pose cameraPose_;
  View view_;
  glm::ivec2 target_{0, 0};
  ScreenMapping screen_;
  std::vector<WorldEntry> world_;
  std::vector<SortKey> order_;
  std::vector<CanvasEntry> canvases_;
};

}  // namespace engine
