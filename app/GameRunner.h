#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "engine/platform/Platform.h"

namespace engine {
class TouchControls;
class World;
}  // namespace engine

namespace app {

// Sets up a world from the command line, picks the backend (a window, or headless), plays the
// world frame by frame and goes through the quit step.
class GameRunner {
 public:
  explicit GameRunner(Options options);
  ~GameRunner();
  int Run(std::ostream& out, std::ostream& err);

  // The frames a headless run plays when no --frames is given: a short demo.
  static constexpr long kDemoFrames = 600;
  // The most frames --stats keeps the times of: an hour at 60 frames a second.
  static constexpr long kStatsFrames = 60L * 60 * 60;

 private:
  // Opens a window when asked for or when there is a display; else the headless platform.
  // False when a window asked for cannot open.
  bool OpenPlatform(engine::World& world, std::ostream& err);
  bool OpenWindow(engine::World& world);
  engine::Platform::Config PlatformConfig() const;
  int Play(engine::World& world, std::ostream& out, std::ostream& err);
  bool WriteScreenshot(engine::World& world, class FrameLoop& loop, std::ostream& err);

  Options options_;
  std::unique_ptr<engine::Platform> platform_;
  const engine::TouchControls* touch_ = nullptr;
  bool windowed_ = false;
  std::string windowError_;
  std::optional<FrameStats> stats_;
};

// Registers every engine and game type once per process.
void RegisterAllTypes();

}  // namespace app
