#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/ui/UiFrame.h"

namespace engine {

// The root of a group of interface elements (objects with a RectTransform below it). A
// screen-space canvas covers the picture: it is pixelSize.y units high and as wide as the
// screen's shape makes it (1920 x 1080 on a 16:9 screen for the game's canvases, 1440 x 1080 at
// 4:3), so it scales with the screen's height and elements anchored to its edges stay there. A
// world-space one is placed in the level like any other object: its own RectTransform, about
// its object's position, is its rectangle, and its units are scaled into world units by its
// object's scale. Elements belong to their nearest canvas above them.
class Canvas : public Component {
 public:
  enum class RenderMode { ScreenSpace = 0, WorldSpace = 1 };

  RenderMode renderMode = RenderMode::ScreenSpace;
  // The reference resolution; a screen canvas takes its height and the screen's shape.
  glm::vec2 pixelSize{960.0f, 540.0f};
  // Higher orders are drawn over lower ones and are hit first by the pointer.
  int sortingOrder = 0;

  // Pointer events reach elements only through the interface service.
  void Awake() override;

  // The canvas's own frame in canvas units, given the width over height of the screen.
  UiFrame RootFrame(float screenAspect) const;
};

// Scene form: "screen" or "world", or the numbers 0 and 1.
template <>
struct FieldTraits<Canvas::RenderMode> {
  static Value To(Canvas::RenderMode mode);
  static Canvas::RenderMode From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
