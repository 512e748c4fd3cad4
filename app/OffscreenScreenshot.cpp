/*
 * Renders one draw list into memory and saves the result, using a renderer that lasts for this
 * call only.
 */
#include "app/OffscreenScreenshot.h"

#include "engine/io/Log.h"
#include "engine/render/DrawList.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSoftwareTarget.h"

namespace app {

bool WriteOffscreenScreenshot(const engine::DrawList& list,
                              const std::filesystem::path& contentFolder, engine::Log& log,
                              const std::filesystem::path& file) {
  // Declared before the renderer that draws through it, so it is destroyed after that renderer.
  engine::SdlSoftwareTarget target(list.targetSize);
  if (!target.renderer()) {
    log.Write("screenshot: no off-screen picture could be made");
    return false;
  }
  engine::SdlRenderer renderer(target.renderer(), log, contentFolder);
  renderer.Draw(list);
  return renderer.SaveScreenshot(file);
}

}  // namespace app
