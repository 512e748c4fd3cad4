/*
 * Counts down the current stage's duration each frame and, when it runs out, tells the animator
 * the next stage number. The pause flag gates the countdown: Play clears it and the end of the
 * last stage sets it.
 */
#include "game/level/TheaterScript.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace game {

void TheaterScript::Register() {
  engine::Registry::Get()
      .Register<TheaterScript>("TheaterScript")
      .Field("durations", &TheaterScript::durations)
      .Field("curStage", &TheaterScript::curStage)
      .Field("pause", &TheaterScript::pause)
      .Op("Play", &TheaterScript::Play)
      .Check(&TheaterScript::CheckSettings);
}

void TheaterScript::CheckSettings() const {
  if (durations.empty()) throw engine::FieldError("\"durations\" has no stage");
  if (!HasStage()) {
    throw engine::FieldError(
        fmt::format("\"curStage\" {} is not a stage (it has {})", curStage, durations.size()));
  }
}

// The time by which a stage overshoots is not carried into the next one.
void TheaterScript::Update() {
  if (pause || !HasStage()) return;
  // A reference, so the countdown uses up the stored duration itself.
  float& left = durations[static_cast<std::size_t>(curStage)];
  left -= world().clock().deltaTime();
  if (left > 0.0f) return;
  ++curStage;
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) throw std::runtime_error("the timeline's object has no animator");
  // With durations 2 and 3 the animator gets 1 after two seconds and 2 after three more; 2 is no
  // stage, so the timeline pauses.
  animator->SetInteger("stage", curStage);
  if (!HasStage()) pause = true;
}

// After the last stage there is nothing left to time.
void TheaterScript::Play() {
  if (!HasStage()) return;
  pause = false;
}

bool TheaterScript::HasStage() const {
  // The sign is tested first because a negative value would turn huge in the cast.
  return curStage >= 0 && static_cast<std::size_t>(curStage) < durations.size();
}

}  // namespace game
