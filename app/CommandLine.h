#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  // Neither: a window where there is a display, else the headless demo.
  bool headless = false;
  bool windowed = false;
  std::optional<long> frames;
  float dt = 1.0f / 60.0f;
  std::string dataDir;
  std::string appDataDir;
  std::string scene;
  std::optional<std::uint64_t> seed;
  std::string logFile;
  std::string inputFile;
  std::string screenshotFile;
  // The window's size in pixels, and the picture's in a headless run.
  glm::ivec2 windowSize{1280, 720};
  std::string translateBase;
  std::string caFile;
  bool stats = false;
  bool help = false;
  bool listOperations = false;
  // --check [SCENE...]: the scenes to check, all of them when none is named.
  bool check = false;
  std::vector<std::string> checkScenes;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is sound
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();

}  // namespace app
