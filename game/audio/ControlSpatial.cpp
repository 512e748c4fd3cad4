#include "game/audio/ControlSpatial.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/core/Registry.h"
#include "engine/core/SceneNeeds.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace game {

namespace {

constexpr float kDefaultMin = 2.0f;
constexpr float kDefaultMax = 20.0f;
// Untouched defaults mean "flat around the listener": a wider flat zone than 2 units suits
// the side view.
constexpr float kDefaultFlatZone = 10.0f;
constexpr const char* kPlayer = "Player";

}  // namespace

void ControlSpatial::Register() {
  engine::Registry::Get()
      .Register<ControlSpatial>("ControlSpatial")
      .Field("minDistanse", &ControlSpatial::minDistanse)
      .Field("maxDistanse", &ControlSpatial::maxDistanse)
      .Field("ignoredPause", &ControlSpatial::ignoredPause)
      .Field("coef", &ControlSpatial::coef)
      .Field("player", &ControlSpatial::player)
      .Field("a", &ControlSpatial::a)
      .Op("SetTarget", &ControlSpatial::SetTarget)
      .Needs(&ControlSpatial::Needs);
}

void ControlSpatial::Needs(engine::SceneNeeds& needs) const {
  needs.Object(kPlayer);
}

void ControlSpatial::Start() {
  SetTarget(world().Find(kPlayer));
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) {
    throw std::runtime_error(
        fmt::format("ControlSpatial on '{}' has no audio source", gameObject().Path()));
  }
  a = source->ref<engine::AudioSource>();
  source->rolloffMode = engine::AudioRolloffMode::Linear;
  if (ignoredPause) source->ignoreListenerPause = true;
  const float s = transform().lossyScale().y;
  minDistanse *= s;
  maxDistanse *= s;
  source->dopplerLevel = 0.0f;
  if (minDistanse == kDefaultMin && maxDistanse == kDefaultMax) minDistanse = kDefaultFlatZone;
}

void ControlSpatial::Update() {
  if (!a) {
    throw std::runtime_error(
        fmt::format("ControlSpatial on '{}' has no audio source", gameObject().Path()));
  }
  if (!player) {
    throw std::runtime_error(
        fmt::format("ControlSpatial on '{}' has no listening point", gameObject().Path()));
  }
  engine::AudioSource& source = *a;
  const float s = transform().lossyScale().y;
  // A collapsed object has no scale to measure distances in: it keeps the last distances and
  // is heard flat until it has a size again.
  if (s == 0.0f) {
    coef = 0.0f;
    source.spatialBlend = coef;
    return;
  }
  source.maxDistance = maxDistanse / s;
  source.minDistance = minDistanse / s;
  const float d = glm::distance(transform().position(), player->transform().position());
  const float f = std::max(d / s - source.minDistance, 0.0f);
  const float range = source.maxDistance - source.minDistance;
  // With no fading range left the sound turns fully positional right past the minimum, as the
  // linear roll-off drops to silence there too.
  coef = range > 0.0f ? std::min(f / range, 1.0f) : (f > 0.0f ? 1.0f : 0.0f);
  source.spatialBlend = coef;
}

void ControlSpatial::SetTarget(engine::GameObject* target) {
  player = target ? target->ref() : engine::Ref<engine::GameObject>{};
}

}  // namespace game
