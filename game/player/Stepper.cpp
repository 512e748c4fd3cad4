/*
 * Turns movement into footsteps. Start saves the interval, picks the phase of the first step and
 * builds a child object with its own audio source; Update runs the countdown while the character
 * moves and plays a random clip when it drops below zero. The child is created at run time, so src
 * is empty until Start has run.
 */
#include "game/player/Stepper.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>
#include <stdexcept>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/audio/ControlSpatial.h"
#include "game/core/GameManager.h"

namespace game {

namespace {

// The troll's first step comes after a full interval; everyone else starts at a random phase
// so that characters do not step in time with each other.
constexpr const char* kTroll = "Тролль";
constexpr const char* kPlayer = "Player";
constexpr const char* kChildName = "Stepper";
constexpr const char* kSfxGroup = "SFX";
// A move of at least 0.00001 units counts as moving.
constexpr float kMinSquaredMove = 1e-10f;
constexpr float kMinDistance = 6.0f;
constexpr float kMaxDistance = 38.0f;

}  // namespace

void Stepper::Register() {
  engine::Registry::Get()
      .Register<Stepper>("Stepper")
      .Field("timeToStep", &Stepper::timeToStep)
      .Field("clips", &Stepper::clips)
      .Field("mixer", &Stepper::mixer)
      .Field("bufTime", &Stepper::bufTime)
      .Field("src", &Stepper::src)
      .Field("curPos", &Stepper::curPos)
      .Op("ResetTime", &Stepper::ResetTime)
      .Op("SetSpatial", static_cast<void (Stepper::*)(float)>(&Stepper::SetSpatial));
}

void Stepper::Start() {
  // The interval must be saved before the next line overwrites timeToStep with the phase. An
  // interval of 0.5 gives a first step after 0 to 0.5 seconds of movement.
  bufTime = timeToStep;
  if (gameObject().name() != kTroll) timeToStep = world().random().Range(0.0f, bufTime);
  curPos = transform().position();
  MakeStepSource();
}

void Stepper::Update() {
  const glm::vec3 position = transform().position();
  // Compares squared lengths, which spares a square root. curPos stays put on smaller moves, so a
  // slow drift adds up until it counts as movement.
  if (glm::dot(position - curPos, position - curPos) >= kMinSquaredMove) {
    timeToStep -= world().clock().deltaTime();
    curPos = position;
  }
  if (timeToStep >= 0.0f) return;
  // Starts a full interval again and drops the overshoot: from -0.01 it returns to 0.5, not 0.49.
  timeToStep = bufTime;
  PlayStep();
  if (gameObject().name() == kPlayer) GameManager::AddStep(world());
}

void Stepper::ResetTime() {
  timeToStep = bufTime;
}

// Needs the child made by Start; before that src is empty and the call throws.
void Stepper::SetSpatial(float min, float max) {
  ControlSpatial* spatial = src ? src->GetComponent<ControlSpatial>() : nullptr;
  if (!spatial) throw std::runtime_error("the footsteps have no step source to place");
  spatial->minDistanse = min;
  spatial->maxDistanse = max;
}

// Keeps the far distance at ten times the near one: 6 gives 60.
void Stepper::SetSpatial(float min) {
  SetSpatial(min, 10.0f * min);
}

// The child keeps its own scale of 1 under the character, so the distances below grow and
// shrink with the character's depth.
void Stepper::MakeStepSource() {
  engine::GameObject* child = world().CreateObject(kChildName);
  child->transform().SetPosition(transform().position());
  // The child is put at the character's position first, and attaching it keeps that world
  // position.
  child->SetParent(&gameObject(), engine::KeepWorld::PositionAndRotation);
  auto* source = child->AddComponent<engine::AudioSource>();
  src = source->ref<engine::AudioSource>();
  if (!mixer) throw std::runtime_error("the footsteps have no mixer");
  const auto groups = mixer->FindMatchingGroups(kSfxGroup);
  if (groups.empty()) {
    throw std::runtime_error(
        fmt::format("the mixer '{}' has no group matching \"{}\"", mixer.name, kSfxGroup));
  }
  // If several groups match, the first one is used.
  source->SetOutputGroup(groups.front());
  source->reverbZoneMix = 1.0f;
  auto* spatial = child->AddComponent<ControlSpatial>();
  spatial->minDistanse = kMinDistance;
  spatial->maxDistanse = kMaxDistance;
}

void Stepper::PlayStep() {
  if (clips.empty()) throw std::runtime_error("the footsteps have no step sounds");
  if (!src) throw std::runtime_error("the footsteps have no step source");
  // One source serves all steps, so a clip still sounding is cut off before the next is set.
  src->Stop();
  src->clip =
      clips[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(clips.size())))];
  src->Play();
}

}  // namespace game
