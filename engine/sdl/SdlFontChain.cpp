/*
 * Finds the font files once at construction and keeps a small probe font open for each one that
 * loads. FaceFor asks the probes which face has a character, and Font opens that face at the size
 * wanted and keeps it for later calls. The face numbers passed between the two are positions in
 * faces_. The chain owns the fonts it hands out and closes them in its destructor.
 */
#include "engine/sdl/SdlFontChain.h"

#include <SDL_ttf.h>
#include <fmt/format.h>

#include <array>
#include <system_error>

#include "engine/io/Log.h"

namespace engine {

namespace {

struct FaceFiles {
  const char* file;
  std::array<const char*, 4> folders;
};

// Where Debian, Fedora and Arch put the two families, after the game's own content folder.
constexpr std::array<FaceFiles, 2> kChain{{
    {"DejaVuSans-Bold.ttf",
     {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
      "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"}},
    {"wqy-microhei.ttc",
     {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wqy-microhei",
      "/usr/share/fonts/wenquanyi/wqy-microhei", "/usr/share/fonts/TTF"}},
}};

constexpr int kProbeSize = 16;

// Gives the first path that is a regular file, or an empty string. The error_code overload keeps
// an unreadable folder from throwing; it just counts as not found.
std::string Locate(const FaceFiles& face, const std::filesystem::path& contentFolder) {
  std::error_code ignored;
  const std::filesystem::path own = contentFolder / "fonts" / face.file;
  if (std::filesystem::is_regular_file(own, ignored)) return own.string();
  for (const char* folder : face.folders) {
    const std::filesystem::path path = std::filesystem::path(folder) / face.file;
    if (std::filesystem::is_regular_file(path, ignored)) return path.string();
  }
  return {};
}

}  // namespace

SdlFontChain::SdlFontChain(Log& log, const std::filesystem::path& contentFolder) {
  if (TTF_Init() != 0) {
    log.Write(fmt::format("text is not drawn: the font library did not start: {}", TTF_GetError()));
    return;
  }
  ttfStarted_ = true;
  for (const FaceFiles& face : kChain) {
    std::string path = Locate(face, contentFolder);
    if (path.empty()) {
      log.Write(fmt::format("font {} not found; its characters are drawn by another font or not",
                            face.file));
      continue;
    }
    TTF_Font* probe = TTF_OpenFont(path.c_str(), kProbeSize);
    if (!probe) {
      log.Write(fmt::format("font {} cannot be read: {}", path, TTF_GetError()));
      continue;
    }
    // Faces left out take no number: if the first file is missing, the second becomes face 0.
    faces_.push_back({std::move(path), probe});
  }
  if (faces_.empty()) log.Write("text is not drawn: no font was found");
}

SdlFontChain::~SdlFontChain() {
  // Fonts must be closed before TTF_Quit shuts the library down.
  for (const Sized& s : sized_) TTF_CloseFont(s.font);
  for (const Face& f : faces_) TTF_CloseFont(f.probe);
  if (ttfStarted_) TTF_Quit();
}

std::size_t SdlFontChain::FaceFor(char32_t codepoint) const {
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (TTF_GlyphIsProvided32(faces_[i].probe, codepoint)) return i;
  }
  // Also the answer when there are no faces at all; Font then returns null for it.
  return 0;
}

TTF_Font* SdlFontChain::Font(std::size_t face, int pixelSize) {
  if (face >= faces_.size()) return nullptr;
  for (const Sized& s : sized_) {
    if (s.face == face && s.pixelSize == pixelSize) return s.font;
  }
  TTF_Font* font = TTF_OpenFont(faces_[face].path.c_str(), pixelSize);
  // A failed open is not remembered, so the next call for that size tries again.
  if (font) sized_.push_back({face, pixelSize, font});
  return font;
}

}  // namespace engine
