#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

namespace game {

// Fades an interface element in while it grows, holds it until a key is pressed, fades it out
// and then runs its list.
class Fading : public engine::Component {
 public:
  bool anyKeyPressed = false;
  float realiseTime = 1.0f;
  float endSize = 1.2f;
  engine::EventList next;
  bool isText = false;
  float lifeTime = 0.0f;
  glm::vec4 colorData{0.0f};
  glm::vec3 scale{1.0f};

  static void Register();

  void Start() override;
  void Update() override;

  // The colour of the element's text when isText is set, otherwise of its image.
  glm::vec4 color() const;
  void SetColor(const glm::vec4& c);

 private:
  void SetOpaque(float f);
  void SetScale(float f);
};

}  // namespace game
