/*
 * Works out how large a sprite is drawn and converts its draw mode to and from scene words.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Quote.h"

namespace engine {

glm::vec2 SpriteRenderer::DrawnSize() const {
  if (!sprite) return glm::vec2(0.0f);
  if (drawMode == SpriteDrawMode::Sliced) return size;
  // The negated test also catches NaN, besides zero and negative values, before the division.
  if (!(sprite->pixelsPerUnit > 0.0f)) return glm::vec2(0.0f);
  // 200x100 pixels at 100 per unit make 2x1 units.
  return glm::vec2(sprite->size) / sprite->pixelsPerUnit;
}

Value FieldTraits<SpriteDrawMode>::To(SpriteDrawMode mode) {
  return Value(mode == SpriteDrawMode::Sliced ? "sliced" : "simple");
}

SpriteDrawMode FieldTraits<SpriteDrawMode>::From(const Value& v, const LoadContext&) {
  const std::string& name = v.AsString();
  if (name == "simple") return SpriteDrawMode::Simple;
  if (name == "sliced") return SpriteDrawMode::Sliced;
  throw FieldError("unknown draw mode " + Quote(name) + " (simple or sliced)");
}

}  // namespace engine
