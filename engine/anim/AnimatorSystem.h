#pragma once

#include <vector>

#include "engine/core/WorldService.h"

namespace engine {

class Animator;

// The animator step of the frame: after the late updates, before sound and drawing, every running
// animator moves its states on by the frame's game time.
class AnimatorSystem : public WorldService {
 public:
  using WorldService::WorldService;

  int order() const override { return 100; }
  void LateFrame() override;

  void Add(Animator& animator);
  void Remove(Animator& animator);

 private:
  std::vector<Animator*> running_;
  bool stepping_ = false;
};

}  // namespace engine
