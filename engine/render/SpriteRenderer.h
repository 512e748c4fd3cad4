#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

// Draws a sprite at its object's transform. Switching the component off hides it. Whether two
// renderers show the same picture is `a.sprite == b.sprite`.
class SpriteRenderer : public Component {
 public:
  Asset<Sprite> sprite;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  bool flipX = false;
  bool flipY = false;
  // The drawn size in world units of a sliced sprite; a simple one keeps its own.
  glm::vec2 size{1.0f, 1.0f};
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  // Higher orders are drawn over lower ones.
  int sortingOrder = 0;

  // The size in world units it takes up before the transform's scale; zero without a sprite.
  glm::vec2 DrawnSize() const;
};

// Scene form: "simple" or "sliced".
template <>
struct FieldTraits<SpriteDrawMode> {
  static Value To(SpriteDrawMode mode);
  static SpriteDrawMode From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
