#pragma once

#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Log;
struct Sprite;

// The pictures of sprites as textures, one per file, shared by every sprite that names it. An
// SVG is rasterised at the scale a draw needs, rounded up to the next 1.25x step, and again
// only when a draw needs more than that (a bigger window, a closer camera); a PNG is loaded
// once as it is. A sprite without a readable picture gets the missing-art box and one log line.
class SdlSpriteTextures {
 public:
  // What to draw a sprite with: the texture and the pixel size of the whole picture in it.
  struct Picture {
    SDL_Texture* texture = nullptr;
    glm::vec2 size{0.0f};
    bool missing = false;
  };

  SdlSpriteTextures(SDL_Renderer* renderer, Log& log, std::filesystem::path contentFolder);
  ~SdlSpriteTextures();
  SdlSpriteTextures(const SdlSpriteTextures&) = delete;
  SdlSpriteTextures& operator=(const SdlSpriteTextures&) = delete;

  // The picture of `sprite` (null for none) good for drawing the whole of it `needed` pixels
  // large.
  Picture For(const Sprite* sprite, glm::vec2 needed);

  // The rasterising scale used for a needed scale: the next step of 1.25 at or above it.
  static float Bucket(float scale);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    glm::ivec2 naturalSize{0, 0};  // the picture's own size in pixels
    float scale = 0.0f;            // what the texture holds, times the natural size
    bool svg = false;
    std::string error;  // why there is no texture
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Picture Missing(const Sprite* sprite, std::string_view why);
  Entry* Load(const Sprite& sprite);
  bool Rasterise(Entry& entry, const std::string& file, float scale);
  SDL_Texture* MissingTexture();

  SDL_Renderer* renderer_;
  Log& log_;
  std::filesystem::path contentFolder_;
  std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
  std::unordered_set<std::string, Hash, std::equal_to<>> reported_;
  SDL_Texture* missing_ = nullptr;
};

}  // namespace engine
