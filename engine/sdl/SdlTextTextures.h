#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace engine {

class SdlFontChain;

// Draws texts of a draw list. Each text is rendered once, in white, into a texture kept by
// (string, pixel size, wrap width, alignment) in a small cache that forgets the least recently
// drawn; its colour is applied when drawing, so a fading or blinking text is not rendered again.
class SdlTextTextures {
 public:
  SdlTextTextures(SDL_Renderer* renderer, SdlFontChain& fonts);
  ~SdlTextTextures();
  SdlTextTextures(const SdlTextTextures&) = delete;
  SdlTextTextures& operator=(const SdlTextTextures&) = delete;

  void Draw(const std::string& text, const DrawList::Text& item);
  // Renders the text into the cache, if it is not there, without drawing it.
  void Prepare(const std::string& text, const DrawList::Text& item);
  // How many texts were rendered into textures so far.
  std::size_t renders() const { return renders_; }

  static constexpr std::size_t kCapacity = 64;

 private:
  struct Entry {
    std::string text;
    int pixelSize = 0;
    int wrapWidth = 0;
    DrawList::Align align = DrawList::Align::Center;
    SDL_Texture* texture = nullptr;  // null for a text that draws nothing
    int w = 0;
    int h = 0;
    std::uint64_t lastUsed = 0;
  };

  // The cache entry of the text, rendered if it was not there; null for no text or no font.
  Entry* Ready(const std::string& text, const DrawList::Text& item);
  void DrawOutline(const Entry& entry, const SDL_FRect& dest, const DrawList::Text& item);
  Entry* Find(std::string_view text, int pixelSize, int wrapWidth, DrawList::Align align);
  Entry& Slot();
  void Render(Entry& entry);

  SDL_Renderer* renderer_;
  SdlFontChain& fonts_;
  std::vector<Entry> entries_;
  std::uint64_t clock_ = 0;
  std::size_t renders_ = 0;
  std::string scratch_;
};

}  // namespace engine
