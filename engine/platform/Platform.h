#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>

namespace engine {

class Audio;
class Input;
struct DrawList;

// What the app asks of the machine it runs on. Each backend implements this list in its own
// folder (engine/headless, engine/sdl) and says at its top what it supports; a capability it
// lacks logs that it is not available on this platform and carries on.
class Platform {
 public:
  struct Config {
    std::string title = "Gut Run";
    glm::ivec2 size{1280, 720};
    bool vsync = true;
  };

  virtual ~Platform() = default;

  // False, with the reason in error(), when the backend cannot start at all.
  virtual bool Open(const Config& config) = 0;
  virtual void Close() = 0;
  virtual const std::string& error() const = 0;

  // Hands what happened since the last call to the input layer (a close request arrives as a
  // Quit event) and notes focus and size changes.
  virtual void PollEvents(Input& input) = 0;
  // Seconds of real time since Open; the frame loop turns their differences into frame times.
  virtual double Now() const = 0;
  virtual glm::ivec2 ScreenSize() const = 0;
  virtual bool HasFocus() const = 0;
  // True once after the app went to the background (the game saves then).
  virtual bool TakeWentToBackground() = 0;

  // Gets the pictures of a list ready without showing it: given everything a scene could
  // show, nothing has to be made when it first appears.
  virtual void Prepare(const DrawList& list) = 0;
  // Shows the frame's picture.
  virtual void Present(const DrawList& list) = 0;
  // Writes the last presented frame as a PNG; false when it could not.
  virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;

  // Opens the sound device on the world's audio; false (with one log line) leaves the game
  // silent. PumpAudio after each frame hands the device what the mixer made.
  virtual bool OpenAudio(Audio& audio) = 0;
  virtual void PumpAudio(Audio& audio) = 0;
};

}  // namespace engine
