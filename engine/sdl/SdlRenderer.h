#pragma once

#include <filesystem>

#include "engine/render/DrawList.h"

struct SDL_Renderer;

namespace engine {

class Log;

// Draws draw lists on an SDL renderer. The frame goes through a target texture when the renderer
// has them, so the effects can work on the finished picture and a screenshot reads the same
// pixels that were shown.
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path contentFolder);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears to the background, draws the items in order, then applies the effects.
  void Draw(const DrawList& list);
  // Writes the last drawn frame as a PNG; false (with a log line) when it could not.
  bool SaveScreenshot(const std::filesystem::path& png);

 private:
  SDL_Renderer* renderer_;
  Log& log_;
  std::filesystem::path contentFolder_;
};

}  // namespace engine
