#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace engine {

void AnimatorSystem::LateFrame() {
  const float dt = world().clock().deltaTime();
  stepping_ = true;
  // A step may switch parts on or off and so add or remove animators: those removed are left as
  // gaps until the walk ends, those added wait for the next frame.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Animator* animator = running_[i];
    if (!animator) continue;
    try {
      animator->Step(dt);
    } catch (const std::exception& e) {
      world().ReportError(*animator, "Step", e.what());
    }
  }
  stepping_ = false;
  std::erase(running_, nullptr);
}

void AnimatorSystem::Add(Animator& animator) {
  if (std::find(running_.begin(), running_.end(), &animator) == running_.end()) {
    running_.push_back(&animator);
  }
}

void AnimatorSystem::Remove(Animator& animator) {
  const auto it = std::find(running_.begin(), running_.end(), &animator);
  if (it == running_.end()) return;
  if (stepping_) {
    *it = nullptr;
  } else {
    running_.erase(it);
  }
}

}  // namespace engine
