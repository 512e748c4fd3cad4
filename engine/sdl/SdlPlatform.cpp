#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>
#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <system_error>

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

SdlPlatform::SdlPlatform(Log& log, std::filesystem::path contentFolder,
                         std::filesystem::path screenshotFolder)
    : log_(log),
      contentFolder_(std::move(contentFolder)),
      screenshotFolder_(std::move(screenshotFolder)) {}

SdlPlatform::~SdlPlatform() {
  Close();
}

bool SdlPlatform::Open(const Config& config) {
  // The back button reaches the game instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A phone shows the game held sideways; upright it would only get a 4:3 band.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    return Fail("cannot start SDL's video");
  }
  initialised_ = true;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.size.x, config.size.y,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return Fail("cannot open a window");
  const Uint32 vsync = config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer_) {
    log_.Write(fmt::format("sdl: no hardware renderer ({}), drawing in software", SDL_GetError()));
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) return Fail("cannot make a renderer");
  drawer_ = std::make_unique<SdlRenderer>(renderer_, log_, contentFolder_);
  start_ = SDL_GetPerformanceCounter();
  focused_ = true;
  return true;
}

bool SdlPlatform::Fail(const std::string& what) {
  // The message is built before Close, whose SDL calls could replace the error text.
  error_ = fmt::format("{}: {}", what, SDL_GetError());
  Close();
  return false;
}

// The drawer goes first because its textures belong to the renderer, and the renderer goes before
// its window. Pointers and flags are reset, so a second call, such as the destructor's after a
// failed Open, finds nothing left to destroy.
void SdlPlatform::Close() {
  audio_.Close();
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (initialised_) SDL_Quit();
  initialised_ = false;
}

void SdlPlatform::PollEvents(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Events taken here, F11 and F12 presses among them, do not reach the game.
    if (HandleWindowEvent(event)) continue;
    translator_.Handle(event, WindowSize(), input);
    // Handle has no case for SDL_QUIT, so it is turned into an input event here.
    if (event.type == SDL_QUIT) input.Push(InputEvent::Quit());
  }
}

bool SdlPlatform::HandleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          break;
        // Minimizing a window is reported the same way as a phone app going to the background.
        case SDL_WINDOWEVENT_MINIMIZED:
          wentToBackground_ = true;
          break;
        default:
          break;
      }
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      wentToBackground_ = true;
      return true;
    case SDL_KEYDOWN:
      // Holding F11 must not flip the mode over and over; the repeat passes on to the translator,
      // which drops it.
      if (event.key.repeat) return false;
      if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
        ToggleFullscreen();
        return true;
      }
      if (event.key.keysym.scancode == SDL_SCANCODE_F12) {
        SaveTimestampedScreenshot();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// SDL takes full screen as done when it has asked the window manager; without one (a bare X
// server, a kiosk) nothing moves the window, yet SDL reports the screen's size and the picture
// is drawn cropped. So the window itself is first laid over its screen, and put back after.
void SdlPlatform::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log_.Write(fmt::format("sdl: cannot switch full screen: {}", SDL_GetError()));
    return;
  }
  if (full && windowed_.w > 0 && windowed_.h > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

// Named by the local time to the millisecond, so shots taken in a row never overwrite.
void SdlPlatform::SaveTimestampedScreenshot() {
  // Before the first Present there is no picture to save.
  if (!presented_) return;
  const auto now = std::chrono::system_clock::now();
  // The formatted time stops at whole seconds, so the milliseconds are worked out separately and
  // padded to three digits.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::string name =
      fmt::format("gutrun-{:%Y%m%d-%H%M%S}-{:03}.png", fmt::localtime(now), ms);
  std::error_code made;
  // A failure here is not reported on its own; writing the file then fails and the drawer logs
  // that.
  std::filesystem::create_directories(screenshotFolder_, made);
  const std::filesystem::path file = screenshotFolder_ / name;
  if (SaveScreenshot(file)) log_.Write(fmt::format("screenshot written to {}", file.string()));
}

// Seconds since Open, from the high-resolution counter, which does not jump when the system clock
// is set.
double SdlPlatform::Now() const {
  const Uint64 ticks = SDL_GetPerformanceCounter() - start_;
  return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// In pixels, which a high-DPI screen has more of than the window has points.
glm::ivec2 SdlPlatform::ScreenSize() const {
  glm::ivec2 size{0, 0};
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
  return size;
}

// In points: mouse and finger positions are given in those.
glm::ivec2 SdlPlatform::WindowSize() const {
  glm::ivec2 size{0, 0};
  if (window_) SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

bool SdlPlatform::TakeWentToBackground() {
  // Reading clears the flag, so several trips to the background between two calls are reported as
  // one.
  return std::exchange(wentToBackground_, false);
}

void SdlPlatform::Prepare(const DrawList& list) {
  if (drawer_) drawer_->Prepare(list);
}

void SdlPlatform::Present(const DrawList& list) {
  // Does nothing before a successful Open or after Close.
  if (!drawer_) return;
  drawer_->Draw(list);
  SDL_RenderPresent(renderer_);
  // Unlocks screenshots, which read back what was drawn.
  presented_ = true;
}

bool SdlPlatform::SaveScreenshot(const std::filesystem::path& file) {
  return drawer_ && presented_ && drawer_->SaveScreenshot(file);
}

bool SdlPlatform::OpenAudio(Audio& audio) {
  return audio_.Open(audio, log_);
}

void SdlPlatform::PumpAudio(Audio& audio) {
  audio_.Pump(audio);
}

}  // namespace engine
