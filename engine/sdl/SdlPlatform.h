// The SDL2 backend on a desktop or a phone: a resizable, high-DPI window with vsync, an
// SDL_Renderer (hardware when there is one, else software), the keyboard, game controllers,
// touch and the mouse (see SdlInputTranslator), focus and background reports, and the sound
// device. F11 switches between the window and full screen; F12 writes a PNG of the frame into
// the screenshot folder. Android's save-in-the-event-filter is not done here: going to the
// background is reported at the next poll.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "engine/sdl/SdlInputTranslator.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Log;
class SdlRenderer;

class SdlPlatform : public Platform {
 public:
  SdlPlatform(Log& log, std::filesystem::path contentFolder,
              std::filesystem::path screenshotFolder);
  ~SdlPlatform() override;

  bool Open(const Config& config) override;
  void Close() override;
  const std::string& error() const override { return error_; }

  void PollEvents(Input& input) override;
  double Now() const override;
  glm::ivec2 ScreenSize() const override;
  bool HasFocus() const override { return focused_; }
  bool TakeWentToBackground() override;

  void Prepare(const DrawList& list) override;
  void Present(const DrawList& list) override;
  bool SaveScreenshot(const std::filesystem::path& file) override;
  bool OpenAudio(Audio& audio) override;
  void PumpAudio(Audio& audio) override;

  const TouchControls& touch() const { return translator_.touch(); }

 private:
  bool Fail(const std::string& what);
  // Window, focus and backend keys; false when the event is not one of those.
  bool HandleWindowEvent(const SDL_Event& event);
  void ToggleFullscreen();
  void SaveTimestampedScreenshot();
  glm::ivec2 WindowSize() const;

  Log& log_;
  std::filesystem::path contentFolder_;
  std::filesystem::path screenshotFolder_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  SdlAudioDevice audio_;
  SdlInputTranslator translator_;
  // The window's place and size before it went full screen.
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;
  std::uint64_t start_ = 0;
  bool initialised_ = false;
  bool focused_ = true;
  bool wentToBackground_ = false;
  bool screenshotAsked_ = false;
  bool presented_ = false;
};

}  // namespace engine
