/*
 * Draws a draw list through SDL's 2D renderer, normally into an off-screen frame texture that is
 * copied to the output at the end. Draw settles the target size, binds the frame, paints the
 * background, walks the items in list order, runs the effects and hands the frame over; without a
 * frame texture the same steps go straight to the output. Prepare asks for the same sprite, text
 * and effect sizes ahead of time, so its size calculations must stay in step with those of Draw.
 * The frame texture keeps its content between draws, and SaveScreenshot reads it back.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <vector>

#include "engine/io/Log.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlBloom.h"
#include "engine/sdl/SdlColorGrading.h"
#include "engine/sdl/SdlFontChain.h"
#include "engine/sdl/SdlGrain.h"
#include "engine/sdl/SdlSpriteTextures.h"
#include "engine/sdl/SdlTextTextures.h"
#include "engine/sdl/SdlVignette.h"

namespace engine {

namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color Color(const glm::vec4& c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// SDL cuts a rectangle's position and size to whole pixels each on its own, which opens
// one-pixel gaps between the pieces of a sliced sprite; rounding both edges closes them.
SDL_FRect Snapped(const glm::vec4& r) {
  // A piece at x 0.4, 10.4 wide, ends at 10.8 and becomes 0 to 11; its neighbour starting at 10.8
  // begins at 11 too, so they meet exactly.
  const float x0 = std::round(r.x);
  const float y0 = std::round(r.y);
  return {x0, y0, std::round(r.x + r.z) - x0, std::round(r.y + r.w) - y0};
}

// Zero is neutral for all three settings and negative values count as a change, so the grading
// pass is skipped only when it would have nothing to do.
bool Grades(const DrawList::Effects& e) {
  return e.saturation != 0.0f || e.temperature != 0.0f || e.tint != 0.0f;
}

// How large the whole picture must be for the quad to look sharp, in target pixels.
glm::vec2 Needed(const DrawList::Quad& q) {
  // The source is a fraction of the picture: a quad 50 pixels wide that shows 0.25 of it needs the
  // whole picture 200 wide. The floor keeps an empty source from dividing by zero.
  const glm::vec2 source{std::max(q.source.z, 1e-6f), std::max(q.source.w, 1e-6f)};
  glm::vec2 needed{q.dest.z / source.x, q.dest.w / source.y};
  if (!q.sprite) return needed;
  // A positive density replaces the estimate on its own axis, however far the quad is stretched:
  // density 2 on a 64-pixel sprite asks for 128.
  for (int axis = 0; axis < 2; ++axis) {
    if (q.density[axis] > 0.0f && q.sprite->size[axis] > 0) {
      needed[axis] = q.density[axis] * static_cast<float>(q.sprite->size[axis]);
    }
  }
  return needed;
}

// The same for triangles, from the span of their corners over the span of their picture.
glm::vec2 Needed(glm::vec2 low, glm::vec2 high, glm::vec2 uvLow, glm::vec2 uvHigh) {
  return (high - low) / glm::max(uvHigh - uvLow, glm::vec2(1e-3f));
}

// Calls `each` with the vertices of the whole triangles; false when an index is outside the
// vertices, which makes the list broken.
template <class Each>
bool ForEachCorner(const DrawList& list, const DrawList::Triangles& t, Each each) {
  // Leftover corners are dropped: a count of 8 reads 6 indices. The start is widened before the
  // addition so the sum is made in size_t.
  const std::size_t last = std::min<std::size_t>(
      list.indices.size(), static_cast<std::size_t>(t.first) + t.count - t.count % 3);
  for (std::size_t i = t.first; i < last; ++i) {
    const std::uint32_t index = list.indices[i];
    // Corners before the bad index have already gone to `each`, so a caller that gets false must
    // throw away what it collected.
    if (index >= list.vertices.size()) return false;
    each(list.vertices[index]);
  }
  return true;
}

// The list's picture in whole target pixels; the whole target when the list gives none.
SDL_Rect PictureOf(const DrawList& list, glm::ivec2 size) {
  const glm::vec4 v = list.viewport;
  // Written as a negated comparison so that a NaN size also falls back to the whole target.
  if (!(v.z > 0.0f) || !(v.w > 0.0f)) return {0, 0, size.x, size.y};
  const int x = std::clamp(static_cast<int>(std::lround(v.x)), 0, size.x);
  const int y = std::clamp(static_cast<int>(std::lround(v.y)), 0, size.y);
  // The size is limited to what is left beyond the corner: on a target 800 wide, x 100 with width
  // 900 gives 700, so the rectangle never leaves the target.
  return {x, y, std::clamp(static_cast<int>(std::lround(v.z)), 0, size.x - x),
          std::clamp(static_cast<int>(std::lround(v.w)), 0, size.y - y)};
}

}  // namespace

// The helpers and frame state, kept out of the header. The order of members matters: texts holds a
// reference to fonts, so fonts must be built before it and destroyed after it.
struct SdlRenderer::Parts {
  Parts(SDL_Renderer* renderer, Log& log, const std::filesystem::path& content)
      : sprites(renderer, log, content),
        fonts(log, SdlFontChain::Folders(content)),
        texts(renderer, fonts),
        grading(renderer),
        vignette(renderer),
        grain(renderer),
        bloom(renderer) {}
  ~Parts() {
    if (frame) SDL_DestroyTexture(frame);
  }

  SdlSpriteTextures sprites;
  SdlFontChain fonts;
  SdlTextTextures texts;
  SdlColorGrading grading;
  SdlVignette vignette;
  SdlGrain grain;
  SdlBloom bloom;
  SDL_Texture* frame = nullptr;  // null when the renderer draws straight to its output
  // Set by BeginFrame even when there is no frame texture, because ApplyEffects compares the
  // picture with it.
  glm::ivec2 frameSize{0, 0};
  // Stays true once a frame texture could not be made, so the attempt and its log line are not
  // repeated each frame.
  bool frameFailed = false;
  // Kept between draws so its memory is reused; DrawTriangles clears it first.
  std::vector<SDL_Vertex> geometry;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, std::filesystem::path contentFolder)
    : renderer_(renderer),
      log_(log),
      parts_(std::make_unique<Parts>(renderer, log, contentFolder)) {}

// Defined here because the unique_ptr needs the complete Parts type to delete it.
SdlRenderer::~SdlRenderer() = default;

std::size_t SdlRenderer::textRenders() const {
  return parts_->texts.renders();
}

void SdlRenderer::Draw(const DrawList& list) {
  glm::ivec2 size = list.targetSize;
  if (size.x <= 0 || size.y <= 0) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
  if (size.x <= 0 || size.y <= 0) return;
  // Must come before any drawing, since it chooses the target the following calls write to.
  BeginFrame(size);
  const SDL_Rect picture = PictureOf(list, size);
  const bool band = picture.w != size.x || picture.h != size.y;
  const SDL_Color bg = Color(list.background);
  // SDL_RenderClear ignores the clip rectangle, so with bars the whole target is cleared to black
  // and the background is filled as a rectangle. That fill blends, so a translucent background
  // mixes with the black.
  if (band) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &picture);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderFillRect(renderer_, &picture);
  } else {
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
  }
  for (const DrawList::Item& item : list.items) {
    switch (item.kind) {
      case DrawList::Item::Kind::Quad:
        // An index outside its list skips that one item and the rest of the frame is still drawn;
        // the same holds for triangles, texts and strings.
        if (item.index < list.quads.size()) DrawQuad(list.quads[item.index]);
        break;
      case DrawList::Item::Kind::Triangles:
        if (item.index < list.triangles.size()) DrawTriangles(list, list.triangles[item.index]);
        break;
      case DrawList::Item::Kind::Text:
        if (item.index < list.texts.size()) {
          const DrawList::Text& text = list.texts[item.index];
          if (text.text < list.strings.size()) parts_->texts.Draw(list.strings[text.text], text);
        }
        break;
    }
  }
  ApplyEffects(list.effects, picture);
  if (band) {
    // The bars lie outside the clip rectangle, so it has to be lifted before they can be painted.
    SDL_RenderSetClipRect(renderer_, nullptr);
    BlackOutside(picture, size);
  }
  Present();
}

// Black above and below the picture again, where the bloom may have spread its glow.
void SdlRenderer::BlackOutside(const SDL_Rect& picture, glm::ivec2 size) {
  // With a target 600 high and a picture from y 50 with height 500, the bars cover 0 to 50 and 550
  // to 600. A bar of zero height paints nothing.
  const SDL_Rect bars[2] = {{0, 0, size.x, picture.y},
                            {0, picture.y + picture.h, size.x, size.y - picture.y - picture.h}};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRects(renderer_, bars, 2);
}

void SdlRenderer::DrawQuad(const DrawList::Quad& q) {
  const SdlSpriteTextures::Picture picture = parts_->sprites.For(q.sprite, Needed(q));
  if (!picture.texture) return;
  // The missing-art box is shown whole and untinted, whatever part and colour the quad asked for.
  SDL_Rect src{0, 0, static_cast<int>(picture.size.x), static_cast<int>(picture.size.y)};
  if (!picture.missing) {
    // Fractions are scaled by the texture's real size, so the result is right at whatever scale
    // the picture was made: 0.25 of 200 pixels starts at 50. At least one pixel is kept, since a
    // very thin slice would otherwise round to an empty source.
    src = {static_cast<int>(q.source.x * picture.size.x + 0.5f),
           static_cast<int>(q.source.y * picture.size.y + 0.5f),
           std::max(1, static_cast<int>(q.source.z * picture.size.x + 0.5f)),
           std::max(1, static_cast<int>(q.source.w * picture.size.y + 0.5f))};
  }
  const SDL_Color c = picture.missing ? SDL_Color{255, 255, 255, 255} : Color(q.color);
  // The texture is shared between sprites and SDL remembers its tint, so both values are set for
  // every quad or the previous one's would carry over.
  SDL_SetTextureColorMod(picture.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(picture.texture, c.a);
  // Only an unrotated quad is snapped. SDL measures the pivot from the top left corner of this
  // rectangle.
  const SDL_FRect dest =
      q.angle == 0.0f ? Snapped(q.dest) : SDL_FRect{q.dest.x, q.dest.y, q.dest.z, q.dest.w};
  const SDL_FPoint pivot{q.pivot.x, q.pivot.y};
  const int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  // SDL returns 0 on success, so the comparison adds one only for a quad it accepted.
  quadsDrawn_ += SDL_RenderCopyExF(renderer_, picture.texture, &src, &dest, q.angle, &pivot,
                                   static_cast<SDL_RendererFlip>(flip)) == 0;
}

void SdlRenderer::DrawTriangles(const DrawList& list, const DrawList::Triangles& t) {
  std::vector<SDL_Vertex>& geometry = parts_->geometry;
  geometry.clear();
  // The bounds start inside out, so the first corner sets both ends.
  glm::vec2 low{1e30f}, high{-1e30f}, uvLow{1e30f}, uvHigh{-1e30f};
  const bool whole = ForEachCorner(list, t, [&](const DrawList::Vertex& v) {
    geometry.push_back({{v.position.x, v.position.y}, Color(v.color), {v.uv.x, v.uv.y}});
    low = glm::min(low, v.position), high = glm::max(high, v.position);
    uvLow = glm::min(uvLow, v.uv), uvHigh = glm::max(uvHigh, v.uv);
  });
  // A broken list draws nothing rather than junk.
  if (!whole || geometry.empty()) return;
  SDL_Texture* texture = nullptr;
  if (t.sprite) {
    texture = parts_->sprites.For(t.sprite, Needed(low, high, uvLow, uvHigh)).texture;
    if (texture) {
      // The tint travels in the vertex colours, so the shared texture is put back to neutral after
      // whatever a quad left on it.
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    }
  }
  // No index list is passed: ForEachCorner has already written out three vertices per triangle. A
  // null texture gives plain vertex colours.
  SDL_RenderGeometry(renderer_, texture, geometry.data(), static_cast<int>(geometry.size()),
                     nullptr, 0);
}

void SdlRenderer::Prepare(const DrawList& list) {
  Parts& p = *parts_;
  for (const DrawList::Quad& q : list.quads) p.sprites.Want(q.sprite, Needed(q));
  for (const DrawList::Triangles& t : list.triangles) {
    if (!t.sprite) continue;
    glm::vec2 low{1e30f}, high{-1e30f}, uvLow{1e30f}, uvHigh{-1e30f};
    const bool whole = ForEachCorner(list, t, [&](const DrawList::Vertex& v) {
      low = glm::min(low, v.position), high = glm::max(high, v.position);
      uvLow = glm::min(uvLow, v.uv), uvHigh = glm::max(uvHigh, v.uv);
    });
    // With no corners the bounds are still inside out, low at 1e30 and high at -1e30, and the
    // sprite is not asked for.
    if (whole && low.x <= high.x) p.sprites.Want(t.sprite, Needed(low, high, uvLow, uvHigh));
  }
  // Called once, after quads and triangles have both stated their needs, so a picture used several
  // times is not made for a smaller use first.
  p.sprites.MakeWanted();
  for (const DrawList::Text& text : list.texts) {
    if (text.text < list.strings.size()) p.texts.Prepare(list.strings[text.text], text);
  }
  // The effects may start at any moment (a game over): their buffers are made now.
  glm::ivec2 size = list.targetSize;
  if (size.x <= 0 || size.y <= 0) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
  if (size.x <= 0 || size.y <= 0) return;
  p.grading.Ready(size);
  p.bloom.Ready(size);
  const SDL_Rect picture = PictureOf(list, size);
  // The vignette is sized for the picture and the others for the whole target, matching what
  // ApplyEffects passes when drawing.
  p.vignette.Ready({picture.w, picture.h});
  p.grain.Ready();
}

std::size_t SdlRenderer::picturesMade() const {
  return parts_->sprites.pictures();
}

void SdlRenderer::ApplyEffects(const DrawList::Effects& e, const SDL_Rect& picture) {
  Parts& p = *parts_;
  const glm::ivec2 size = p.frameSize;
  // Bloom and grading rework the finished frame, so they need its texture; vignette and grain are
  // drawn over the top and work without one. Bloom goes first, so its glow is graded as well.
  if (p.frame && e.bloom > 0.0f) p.bloom.Apply(p.frame, size, e.bloom);
  if (p.frame && Grades(e)) {
    p.grading.Apply(p.frame, size, SdlColorGrading::For(e.saturation, e.temperature, e.tint));
  }
  // The vignette darkens the picture's own edges, and the grain covers the picture alone.
  const bool band = picture.w != size.x || picture.h != size.y;
  // SDL now measures from the picture's corner, so the width and height are enough for both
  // effects. The viewport must be reset afterwards, because BlackOutside works in target
  // coordinates.
  if (band) SDL_RenderSetViewport(renderer_, &picture);
  p.vignette.Draw({picture.w, picture.h}, e.vignette);
  p.grain.Draw({picture.w, picture.h}, e.grain, e.time);
  if (band) SDL_RenderSetViewport(renderer_, nullptr);
}

bool SdlRenderer::BeginFrame(glm::ivec2 size) {
  Parts& p = *parts_;
  // Unbinds the old frame before it may be destroyed below.
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!p.frameFailed && (!p.frame || p.frameSize != size)) {
    if (p.frame) SDL_DestroyTexture(p.frame);
    p.frame = SDL_RenderTargetSupported(renderer_)
                  ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      size.x, size.y)
                  : nullptr;
    if (!p.frame) {
      p.frameFailed = true;
      log_.Write(
          fmt::format("the renderer draws without a frame texture, so without bloom and "
                      "colour grading: {}",
                      SDL_GetError()));
    }
  }
  p.frameSize = size;
  if (p.frame) SDL_SetRenderTarget(renderer_, p.frame);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return p.frame != nullptr;
}

void SdlRenderer::Present() {
  Parts& p = *parts_;
  // Without a frame texture everything is already in the output.
  if (!p.frame) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  // The copy replaces the output instead of blending with it, and is stretched when the list's
  // target size differs from the output's. Showing the output on screen is left to the caller.
  SDL_SetTextureBlendMode(p.frame, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(p.frame, SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer_, p.frame, nullptr, nullptr);
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& png) {
  Parts& p = *parts_;
  int w = p.frameSize.x;
  int h = p.frameSize.y;
  if (!p.frame) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) {
    log_.Write(fmt::format("screenshot {}: nothing was drawn yet", png.string()));
    return false;
  }
  // The cast comes first so the product is made in size_t; 1920 by 1080 takes 8,294,400 bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  if (p.frame) SDL_SetRenderTarget(renderer_, p.frame);
  const bool read =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
  // Restored before the result is checked, so a failed read also leaves the output as the target.
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!read) {
    log_.Write(
        fmt::format("screenshot {}: cannot read the picture: {}", png.string(), SDL_GetError()));
    return false;
  }
  if (!stbi_write_png(png.c_str(), w, h, 4, pixels.data(), w * 4)) {
    log_.Write(fmt::format("screenshot {}: cannot write the file", png.string()));
    return false;
  }
  return true;
}

}  // namespace engine
