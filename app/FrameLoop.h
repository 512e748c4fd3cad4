#pragma once

#include <optional>

#include "app/FrameStats.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"

namespace engine {
class Platform;
class TouchControls;
class World;
}  // namespace engine

namespace app {

// One frame of a run: poll the platform into the input layer, tell the world of focus and
// background changes, World::Frame, build the draw list and present it, hand the frame's sound
// to the device. A windowed run takes its frame times from the platform's clock; a headless one
// steps by a fixed time and draws nothing unless asked for a picture.
class FrameLoop {
 public:
  struct Setup {
    // Without a fixed step the frame time is real time, from the platform's clock.
    std::optional<float> fixedStep;
    bool draws = true;
    // The on-screen buttons, drawn over each frame; none on a platform without touch.
    const engine::TouchControls* touch = nullptr;
    FrameStats* stats = nullptr;
  };

  FrameLoop(engine::World& world, engine::Platform& platform, Setup setup);

  void Step();
  // The picture of the world as it stands, at a size, over the loop's own list.
  const engine::DrawList& Picture(glm::ivec2 size);

 private:
  float FrameTime();
  void NoteFocusAndBackground();

  engine::World& world_;
  engine::Platform& platform_;
  Setup setup_;
  double last_ = 0.0;
  bool focused_ = true;
  engine::DrawListBuilder builder_;
  engine::DrawList list_;
};

}  // namespace app
