/*
 * Sends the key's text on each press and tints the Image until release.
 */
#include "engine/ui/TypeButton.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"

namespace engine {

void TypeButton::OnPointerDown() {
  if (!text.empty()) world().Service<Input>().Push(InputEvent::Text(text));
  auto* image = GetComponent<Image>();
  // A second down without an up must not save the already darkened colour as the one to restore.
  if (!image || pressed_) return;
  pressed_ = true;
  restColor_ = image->color;
  image->color = glm::vec4(glm::vec3(restColor_) * pressedTint, restColor_.a);
}

void TypeButton::OnPointerUp() {
  auto* image = GetComponent<Image>();
  if (!image || !pressed_) return;
  pressed_ = false;
  image->color = restColor_;
}

}  // namespace engine
