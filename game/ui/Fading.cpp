#include "game/ui/Fading.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"

namespace game {

namespace {

// The part of a duration that a span of time covers, at most all of it. A duration of 0 is
// over as soon as any time passes.
float Share(float span, float duration) {
  if (duration > 0.0f) return std::min(span / duration, 1.0f);
  return span > 0.0f ? 1.0f : 0.0f;
}

// Opacity at time t of a fade in and out over t = 0..2T. With T = 0 the fades are instant:
// fully shown while t is held at 0, gone once time passes after the key.
float Opacity(float t, float T) {
  if (T <= 0.0f) return t > 0.0f ? 0.0f : 1.0f;
  return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / T);
}

template <class T>
T& Element(const engine::Component& fading, const char* what) {
  T* element = fading.GetComponent<T>();
  if (!element) throw std::runtime_error(std::string("the fading element has no ") + what);
  return *element;
}

}  // namespace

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

void Fading::Start() {
  if (GetComponent<engine::Text>()) isText = true;
  colorData = color();
  colorData.a = 0.0f;
  SetColor(colorData);
}

void Fading::Update() {
  // A time of 0 or less is taken as 0: both fades are instant.
  const float T = std::max(realiseTime, 0.0f);
  const float dt = world().clock().deltaTime();
  if (world().Service<engine::Input>().anyKeyDown()) {
    if (anyKeyPressed) {
      lifeTime = 2.0f * T;
    } else {
      anyKeyPressed = true;
    }
  }
  SetOpaque(Opacity(lifeTime, T));
  SetScale(glm::mix(transform().localScale().x, endSize, Share(dt, 2.0f * T)));
  lifeTime += dt;
  if (lifeTime > T && !anyKeyPressed) lifeTime = T;
  if (lifeTime > 2.0f * T) next.Invoke();
}

glm::vec4 Fading::color() const {
  return isText ? Element<engine::Text>(*this, "text").color
                : Element<engine::Image>(*this, "image").color;
}

void Fading::SetColor(const glm::vec4& c) {
  if (isText) {
    Element<engine::Text>(*this, "text").color = c;
  } else {
    Element<engine::Image>(*this, "image").color = c;
  }
}

void Fading::SetOpaque(float f) {
  colorData.a = std::clamp(f, 0.0f, 1.0f);
  SetColor(colorData);
}

void Fading::SetScale(float f) {
  scale = glm::vec3(f);
  transform().SetLocalScale(scale);
}

}  // namespace game
