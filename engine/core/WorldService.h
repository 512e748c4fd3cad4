#pragma once

#include "engine/core/Forward.h"

namespace engine {

// An engine service that lives in a world and takes part in its frame: input is read at the
// start of a frame, physics after each fixed step, animation, audio and drawing after the late
// frame step. A service is made the first time anything asks the world for it.
class WorldService {
 public:
  explicit WorldService(World& world) : world_(world) {}
  virtual ~WorldService() = default;
  WorldService(const WorldService&) = delete;
  WorldService& operator=(const WorldService&) = delete;

  // Order among services of the same hook: lower runs first.
  virtual int order() const { return 0; }
  virtual void BeginFrame() {}
  virtual void AfterFixedStep() {}
  virtual void LateFrame() {}

 protected:
  World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace engine
