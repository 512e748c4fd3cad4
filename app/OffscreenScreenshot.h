#pragma once

#include <filesystem>

namespace engine {
class Log;
struct DrawList;
}  // namespace engine

namespace app {

// Draws a picture with the software renderer, without a window, and writes it as a PNG of the
// list's target size. False, with the reason in the log, when it could not.
bool WriteOffscreenScreenshot(const engine::DrawList& list,
                              const std::filesystem::path& contentFolder, engine::Log& log,
                              const std::filesystem::path& file);

}  // namespace app
