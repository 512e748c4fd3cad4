#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace engine {

class Log;

// Draws draw lists on an SDL renderer: sprites from their SVG or PNG files, triangles, text in
// Latin, Cyrillic and CJK scripts, and the full-screen effects as far as a 2D renderer can,
// inside the list's picture, black around it.
// The frame is drawn into a texture when the renderer has them, so the effects work on the
// finished picture and a screenshot reads what was shown. Destroy it before the SDL_Renderer.
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path contentFolder);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears to the background, draws the items in order, then applies the effects.
  void Draw(const DrawList& list);
  // Makes the pictures and texts of a list ready without drawing it, each picture at the
  // largest size the list needs, and the effects' buffers for its size: given everything a
  // scene could show, nothing is made when it first appears. Given it again after the output
  // changed size, SVG pictures follow the new size, smaller too.
  void Prepare(const DrawList& list);
  // Writes the last drawn frame as a PNG; false (with a log line) when it could not.
  bool SaveScreenshot(const std::filesystem::path& png);

  // How many texts were rendered into textures so far: a steady frame renders none.
  std::size_t textRenders() const;
  // How many sprite pictures were loaded or rasterised so far: a steady frame makes none.
  std::size_t picturesMade() const;
  // How many quads SDL drew so far.
  std::size_t quadsDrawn() const { return quadsDrawn_; }

 private:
  struct Parts;

  void DrawQuad(const DrawList::Quad& quad);
  void DrawTriangles(const DrawList& list, const DrawList::Triangles& triangles);
  void ApplyEffects(const DrawList::Effects& effects, const SDL_Rect& picture);
  void BlackOutside(const SDL_Rect& picture, glm::ivec2 size);
  bool BeginFrame(glm::ivec2 size);
  void Present();

  SDL_Renderer* renderer_;
  Log& log_;
  std::unique_ptr<Parts> parts_;
  std::size_t quadsDrawn_ = 0;
};

}  // namespace engine
