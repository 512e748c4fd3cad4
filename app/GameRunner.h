#pragma once

#include <iosfwd>

#include "app/CommandLine.h"

namespace app {

// Sets up a world from the command line, plays it and goes through the quit step.
class GameRunner {
 public:
  explicit GameRunner(Options options) : options_(std::move(options)) {}
  int Run(std::ostream& out, std::ostream& err);

  // The frames a headless run plays when no --frames is given: a short demo.
  static constexpr long kDemoFrames = 600;
  // The most frames a script is played for when it never ends: an hour at 60 frames a second.
  static constexpr long kScriptFrameCap = 60L * 60 * 60;

 private:
  Options options_;
};

// Registers every engine and game type once per process.
void RegisterAllTypes();

}  // namespace app
