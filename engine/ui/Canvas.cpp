/*
 * Gives a canvas the root rectangle that layout below it starts from, and converts its render mode
 * to and from scene values.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Quote.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

void Canvas::Awake() {
  world().Service<Ui>();
}

UiFrame Canvas::RootFrame(float screenAspect) const {
  UiFrame frame;
  if (renderMode == RenderMode::ScreenSpace) {
    // The width follows the screen, not pixelSize.x: 960 x 540 at 4:3 gives 720 x 540.
    frame.rect = UiRect{glm::vec2(0.0f), glm::vec2(pixelSize.y * screenAspect, pixelSize.y)};
  } else if (const RectTransform* rect = GetComponent<RectTransform>()) {
    frame.rect = rect->OwnRect();
  }
  return frame;
}

Value FieldTraits<Canvas::RenderMode>::To(Canvas::RenderMode mode) {
  return Value(mode == Canvas::RenderMode::WorldSpace ? "world" : "screen");
}

// Numbers must match exactly, so 0.5 throws, and names are case-sensitive. Writing always gives
// the name, so a mode read as 1 is written as "world".
Canvas::RenderMode FieldTraits<Canvas::RenderMode>::From(const Value& v, const LoadContext&) {
  if (v.Is<double>()) {
    const double n = v.AsNumber();
    if (n == 0.0) return Canvas::RenderMode::ScreenSpace;
    if (n == 1.0) return Canvas::RenderMode::WorldSpace;
    throw FieldError("unknown render mode " + std::to_string(n) + " (0 or 1)");
  }
  const std::string& name = v.AsString();
  if (name == "screen") return Canvas::RenderMode::ScreenSpace;
  if (name == "world") return Canvas::RenderMode::WorldSpace;
  throw FieldError("unknown render mode " + Quote(name) + " (screen or world)");
}

}  // namespace engine
