#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {

// An interface image: a sprite tinted by a colour, drawn filled up to fillAmount (0..1).
class Image : public Component {
 public:
  Asset<Sprite> sprite;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  float fillAmount = 1.0f;
  // Whether the pointer can hit this element (see engine/ui/Ui.h).
  bool raycastTarget = true;

  static void Register();
};

}  // namespace engine
