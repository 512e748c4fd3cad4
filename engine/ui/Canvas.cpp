/*
 * Converts a canvas's render mode to and from its scene value, and has each canvas ask for the Ui
 * service when it wakes. Saving writes the name, so a mode loaded as 1 is written back as "world".
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Quote.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace engine {

void Canvas::Awake() {
  world().Service<Ui>();
}

Value FieldTraits<Canvas::RenderMode>::To(Canvas::RenderMode mode) {
  return Value(mode == Canvas::RenderMode::WorldSpace ? "world" : "screen");
}

Canvas::RenderMode FieldTraits<Canvas::RenderMode>::From(const Value& v, const LoadContext&) {
  if (v.Is<double>()) {
    const double n = v.AsNumber();
    if (n == 0.0) return Canvas::RenderMode::ScreenSpace;
    if (n == 1.0) return Canvas::RenderMode::WorldSpace;
    // Numbers are compared exactly, so 0.5 is refused, not rounded.
    throw FieldError("unknown render mode " + std::to_string(n) + " (0 or 1)");
  }
  const std::string& name = v.AsString();
  if (name == "screen") return Canvas::RenderMode::ScreenSpace;
  if (name == "world") return Canvas::RenderMode::WorldSpace;
  throw FieldError("unknown render mode " + Quote(name) + " (screen or world)");
}

}  // namespace engine
