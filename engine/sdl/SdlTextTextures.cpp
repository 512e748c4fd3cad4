/*
 * Turns strings into textures and draws them, with outline and colour, into the boxes a draw list
 * gives. Draw and Prepare both go through Ready, which looks the text up in the cache and, when it
 * is absent, takes a slot and has Render lay it out and paint it. Colour and outline are not part
 * of the cache key, since Draw applies them to the white texture each time. Each use stamps the
 * entry from a running counter, and the lowest stamp is replaced when the cache is full.
 */
#include "engine/sdl/SdlTextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/SdlFontChain.h"
#include "engine/sdl/SdlTextLayout.h"

namespace engine {

namespace {

// In pixels per side, which holds one block at four bytes per pixel to 64 MiB.
constexpr int kLargestSide = 4096;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Where a block `inner` wide starts in a space `outer` wide.
float AlignedX(DrawList::Align align, float outer, float inner) {
  switch (align) {
    case DrawList::Align::Left:
      return 0.0f;
    case DrawList::Align::Right:
      return outer - inner;
    case DrawList::Align::Center:
      break;
  }
  // A block wider than its space starts at a negative offset and hangs out equally on both sides:
  // 140 in 100 starts at -20.
  return (outer - inner) * 0.5f;
}

// The ascent is the distance from the top of the line to the baseline its runs share; the height
// is the step to the next line.
struct LineMetrics {
  int ascent = 0;
  int height = 0;
};

LineMetrics Metrics(SdlFontChain& fonts, const SdlTextLayout::Line& line, int pixelSize) {
  LineMetrics m;
  int descent = 0;
  auto add = [&](std::size_t face) {
    TTF_Font* font = fonts.Font(face, pixelSize);
    if (!font) return;
    m.ascent = std::max(m.ascent, TTF_FontAscent(font));
    // SDL_ttf reports the descent as a negative number below the baseline, hence the sign change.
    descent = std::max(descent, -TTF_FontDescent(font));
    m.height = std::max(m.height, TTF_FontLineSkip(font));
  };
  // A line without runs takes the height of face 0, so an empty line still takes up room.
  if (line.runs.empty()) add(0);
  for (const SdlTextLayout::Run& run : line.runs) add(run.face);
  // Mixed faces can need more than any one line skip: ascent 20 with descent 5 and skip 26, beside
  // ascent 16 with descent 10 and skip 27, needs 30.
  m.height = std::max(m.height, m.ascent + descent);
  return m;
}

}  // namespace

SdlTextTextures::SdlTextTextures(SDL_Renderer* renderer, SdlFontChain& fonts)
    : renderer_(renderer), fonts_(fonts) {
  // Slot never grows the vector past this capacity, so the entries do not move and the pointers
  // handed out by Ready keep pointing into it.
  entries_.reserve(kCapacity);
}

SdlTextTextures::~SdlTextTextures() {
  // An Entry does not free its texture itself; that happens here and in Slot.
  for (Entry& e : entries_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
  }
}

void SdlTextTextures::Draw(const std::string& text, const DrawList::Text& item) {
  const Entry* entry = Ready(text, item);
  if (!entry || !entry->texture) return;
  const float w = static_cast<float>(entry->w);
  const float h = static_cast<float>(entry->h);
  // The box holds x, y, width and height. The text keeps its rendered size and is centred
  // vertically: 30 high in a box 50 high at y 10 starts at y 20.
  const SDL_FRect dest{item.box.x + AlignedX(item.align, item.box.z, w),
                       item.box.y + (item.box.w - h) * 0.5f, w, h};
  if (item.outlinePixels > 0.0f && item.outlineColor.a > 0.0f) DrawOutline(*entry, dest, item);
  // Set after the outline, which leaves its own colour on the same texture.
  SDL_SetTextureColorMod(entry->texture, Channel(item.color.r), Channel(item.color.g),
                         Channel(item.color.b));
  SDL_SetTextureAlphaMod(entry->texture, Channel(item.color.a));
  SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dest);
}

// Copies of the glyphs in the outline's colour, moved around a circle of the outline's width
// (and half of it, so a wide ring has no gaps), under the text itself.
void SdlTextTextures::DrawOutline(const Entry& entry, const SDL_FRect& dest,
                                  const DrawList::Text& item) {
  constexpr int kDirections = 16;
  SDL_SetTextureColorMod(entry.texture, Channel(item.outlineColor.r), Channel(item.outlineColor.g),
                         Channel(item.outlineColor.b));
  // Multiplied by the text's alpha so the outline fades along with it: 0.8 at half alpha is drawn
  // at 0.4.
  SDL_SetTextureAlphaMod(entry.texture, Channel(item.outlineColor.a * item.color.a));
  const float r = item.outlinePixels;
  for (const float radius : {r, r * 0.5f}) {
    // An inner ring under one pixel is skipped, but the outer one is always drawn: an outline of 4
    // draws rings at 4 and 2, 32 copies, while 1.5 draws only its 16.
    if (radius < 1.0f && radius != r) continue;
    for (int i = 0; i < kDirections; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / kDirections;
      const SDL_FRect moved{dest.x + radius * std::cos(angle), dest.y + radius * std::sin(angle),
                            dest.w, dest.h};
      SDL_RenderCopyF(renderer_, entry.texture, nullptr, &moved);
    }
  }
}

void SdlTextTextures::Prepare(const std::string& text, const DrawList::Text& item) {
  Ready(text, item);
}

SdlTextTextures::Entry* SdlTextTextures::Ready(const std::string& text,
                                               const DrawList::Text& item) {
  if (text.empty() || fonts_.empty()) return nullptr;
  // Rounded before the lookup, so sizes 17.6 and 18.2 share the entry for 18.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(item.pixelSize)));
  // Zero means no wrapping to the layout, so a wrapped text in a very narrow box gets at least 1.
  const int wrapWidth = item.wrap ? std::max(1, static_cast<int>(std::lround(item.box.z))) : 0;
  Entry* entry = Find(text, pixelSize, wrapWidth, item.align);
  if (!entry) {
    entry = &Slot();
    entry->text = text;
    entry->pixelSize = pixelSize;
    entry->wrapWidth = wrapWidth;
    entry->align = item.align;
    // Render reads the key from the entry, so the fields above are filled first. If it makes no
    // texture the entry stays as it is, and the attempt is not repeated while it is cached.
    Render(*entry);
  }
  // Prepare counts as a use too, so a prepared text is not the next to be dropped.
  entry->lastUsed = ++clock_;
  return entry;
}

SdlTextTextures::Entry* SdlTextTextures::Find(std::string_view text, int pixelSize, int wrapWidth,
                                              DrawList::Align align) {
  for (Entry& e : entries_) {
    // The cheap number comparisons come first, so the string is compared only when they all match.
    if (e.pixelSize == pixelSize && e.wrapWidth == wrapWidth && e.align == align &&
        e.text == text) {
      return &e;
    }
  }
  return nullptr;
}

SdlTextTextures::Entry& SdlTextTextures::Slot() {
  if (entries_.size() < kCapacity) return entries_.emplace_back();
  Entry& oldest =
      *std::min_element(entries_.begin(), entries_.end(),
                        [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
  // The texture must go before the reset, which would lose the only pointer to it. An Entry
  // pointer kept from earlier now names a different text.
  if (oldest.texture) SDL_DestroyTexture(oldest.texture);
  oldest = Entry{};
  return oldest;
}

// Lays the text out and blits its runs, baselines lined up, onto one transparent white surface.
void SdlTextTextures::Render(Entry& entry) {
  ++renders_;
  std::string valid;
  const std::string* text = &entry.text;
  // The layout requires valid UTF-8, so bad bytes are replaced in a copy. The entry keeps the
  // original string, or Find would not match it next time.
  if (!utf8::is_valid(entry.text.begin(), entry.text.end())) {
    utf8::replace_invalid(entry.text.begin(), entry.text.end(), std::back_inserter(valid));
    text = &valid;
  }
  SdlTextLayout layout(fonts_, entry.pixelSize);
  const std::vector<SdlTextLayout::Line> lines = layout.Lay(*text, entry.wrapWidth);
  int width = 0;
  int height = 0;
  for (const SdlTextLayout::Line& line : lines) {
    width = std::max(width, line.width);
    height += Metrics(fonts_, line, entry.pixelSize).height;
  }
  if (width <= 0 || height <= 0) return;
  // A runaway text is cut at the largest texture rather than asking for gigabytes.
  width = std::min(width, kLargestSide);
  height = std::min(height, kLargestSide);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) return;
  // White under zero alpha keeps linear filtering from pulling dark colour into the glyph edges.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  int top = 0;
  for (const SdlTextLayout::Line& line : lines) {
    const LineMetrics m = Metrics(fonts_, line, entry.pixelSize);
    // After the width was cut, a longer line can start left of the surface: centred, 5000 in 4096
    // starts at -452, and the blit clips it.
    int x = static_cast<int>(
        AlignedX(entry.align, static_cast<float>(width), static_cast<float>(line.width)));
    for (const SdlTextLayout::Run& run : line.runs) {
      if (x >= width || top >= height) break;
      TTF_Font* font = fonts_.Font(run.face, entry.pixelSize);
      scratch_.assign(*text, run.begin, run.end - run.begin);
      SDL_Surface* glyphs =
          font ? TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255})
               : nullptr;
      if (glyphs) {
        // A run whose font rises 16 in a line with ascent 20 is placed 4 pixels lower, so the
        // baselines meet.
        SDL_Rect at{x, top + m.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, block, &at);
        SDL_FreeSurface(glyphs);
      }
      // Advances by the measured width even when the run could not be rendered, so later runs keep
      // their places.
      x += run.width;
    }
    top += m.height;
  }
  entry.texture = SDL_CreateTextureFromSurface(renderer_, block);
  SDL_FreeSurface(block);
  if (!entry.texture) return;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  // Set only once the texture exists; Draw uses them as the size on screen.
  entry.w = width;
  entry.h = height;
}

}  // namespace engine
