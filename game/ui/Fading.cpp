#include "game/ui/Fading.h"

#include "engine/core/Registry.h"

namespace game {

void Fading::Register() {
  engine::Registry::Get()
      .Register<Fading>("Fading")
      .Field("anyKeyPressed", &Fading::anyKeyPressed)
      .Field("realiseTime", &Fading::realiseTime)
      .Field("endSize", &Fading::endSize)
      .Field("next", &Fading::next)
      .Field("isText", &Fading::isText)
      .Field("lifeTime", &Fading::lifeTime)
      .Field("colorData", &Fading::colorData)
      .Field("scale", &Fading::scale);
}

// TODO(placeholder): the bodies below are filled in by the owner of this file.
void Fading::Start() {}
void Fading::Update() {}
glm::vec4 Fading::color() const { return glm::vec4(0.0f); }
void Fading::SetColor(const glm::vec4&) {}

}  // namespace game
