#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/render/Sprite.h"

namespace engine {

// An interface image: a sprite tinted by a colour (a plain colour without one), drawn filled up
// to fillAmount (0..1).
class Image : public Component {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  Asset<Sprite> sprite;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0
  // bottom, 1 right, 2 top, 3 left. Other numbers count as 0.
  int fillOrigin = 0;
  // Which way a radial fill turns from its origin.
  bool fillClockwise = true;
  // Whether the pointer can hit this element (see engine/ui/Ui.h).
  bool raycastTarget = true;

  static void Register();
};

// Scene form: "horizontal", "vertical" or "radial360".
template <>
struct FieldTraits<Image::FillMethod> {
  static Value To(Image::FillMethod method);
  static Image::FillMethod From(const Value& v, const LoadContext& ctx);
};

}  // namespace engine
