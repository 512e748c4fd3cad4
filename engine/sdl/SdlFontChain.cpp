#include "engine/sdl/SdlFontChain.h"

#include <SDL_ttf.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <system_error>

#include "engine/io/Log.h"

namespace engine {

namespace {

constexpr std::array<const char*, 2> kChain{"DejaVuSans-Bold.ttf", "wqy-microhei.ttc"};

constexpr std::array<const char*, 7> kSystemFolders{"/usr/share/fonts/truetype/dejavu",
                                                    "/usr/share/fonts/truetype/wqy",
                                                    "/usr/share/fonts/dejavu-sans-fonts",
                                                    "/usr/share/fonts/wqy-microhei",
                                                    "/usr/share/fonts/wenquanyi/wqy-microhei",
                                                    "/usr/share/fonts/TTF",
                                                    "/usr/share/fonts/dejavu"};

constexpr int kProbeSize = 16;

std::string Locate(const char* file, const std::vector<std::filesystem::path>& folders) {
  std::error_code ignored;
  for (const std::filesystem::path& folder : folders) {
    const std::filesystem::path path = folder / file;
    if (std::filesystem::is_regular_file(path, ignored)) return path.string();
  }
  return {};
}

}  // namespace

std::vector<std::filesystem::path> SdlFontChain::Folders(
    const std::filesystem::path& contentFolder) {
  std::vector<std::filesystem::path> folders{contentFolder / "fonts"};
  folders.insert(folders.end(), kSystemFolders.begin(), kSystemFolders.end());
  return folders;
}

SdlFontChain::SdlFontChain(Log& log, const std::vector<std::filesystem::path>& folders) {
  if (TTF_Init() != 0) {
    log.Write(fmt::format("text is not drawn: the font library did not start: {}", TTF_GetError()));
    return;
  }
  ttfStarted_ = true;
  std::vector<std::string> problems;
  for (const char* file : kChain) {
    std::string path = Locate(file, folders);
    TTF_Font* probe = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), kProbeSize);
    if (!probe) {
      problems.push_back(path.empty() ? fmt::format("{} is not there", file)
                                      : fmt::format("{} cannot be read: {}", path, TTF_GetError()));
      continue;
    }
    faces_.push_back({std::move(path), probe});
  }
  if (faces_.empty()) {
    log.Write(fmt::format("text is not drawn: no font: {}", fmt::join(problems, "; ")));
  } else if (!problems.empty()) {
    log.Write(
        fmt::format("some characters will be missing from texts: {}", fmt::join(problems, "; ")));
  }
}

SdlFontChain::~SdlFontChain() {
  for (const Sized& s : sized_) TTF_CloseFont(s.font);
  for (const Face& f : faces_) TTF_CloseFont(f.probe);
  if (ttfStarted_) TTF_Quit();
}

std::size_t SdlFontChain::FaceFor(char32_t codepoint) const {
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (TTF_GlyphIsProvided32(faces_[i].probe, codepoint)) return i;
  }
  return 0;
}

TTF_Font* SdlFontChain::Font(std::size_t face, int pixelSize) {
  if (face >= faces_.size()) return nullptr;
  for (const Sized& s : sized_) {
    if (s.face == face && s.pixelSize == pixelSize) return s.font;
  }
  TTF_Font* font = TTF_OpenFont(faces_[face].path.c_str(), pixelSize);
  if (font) sized_.push_back({face, pixelSize, font});
  return font;
}

}  // namespace engine
