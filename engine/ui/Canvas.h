#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// The root of a group of interface elements (objects with a RectTransform below it). A
// screen-space canvas lies over the 960x540 reference screen; a world-space one is placed in the
// level like any other object. Elements belong to their nearest canvas above them.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace = 0, WorldSpace = 1 };

  RenderMode renderMode = RenderMode::ScreenSpace;
  // The canvas size in pixels; screen-space canvases keep the reference screen.
  glm::vec2 pixelSize{960.0f, 540.0f};
  // Higher orders are drawn over lower ones and are hit first by the pointer.
  int sortingOrder = 0;

  // Pointer events reach elements only through the interface service.
  void Awake() override;
};

// Scene form: "screen" or "world", or the numbers 0 and 1.
template <>
struct FieldTraits<Canvas::RenderMode> {
  static Value To(Canvas::RenderMode mode);
  static Canvas::RenderMode From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
